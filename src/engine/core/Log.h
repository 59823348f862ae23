#pragma once
// The debug log: debug, plain and error lines. Everything goes to standard error unless a sink is
// set (debug lines only when asked for: they come many times a second); tests and the automation
// driver install a sink to read what was logged, every level included.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qd {

enum class LogLevel { INFO, ERROR, DEBUG };

struct LogLine {
    LogLevel level = LogLevel::INFO;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    /// Writes a line of detail for a developer: hidden on standard error unless shown.
    static void Debug(std::string_view text);
    /// Writes a plain diagnostic line.
    static void Info(std::string_view text);
    /// Writes an error line: something the current operation stopped on.
    static void Error(std::string_view text);

    /// Replaces where lines go (standard error by default); an empty sink restores the default.
    static void SetSink(Sink sink);
    /// Whether plain lines also reach standard error when no sink is set (errors always do).
    static void SetEchoInfo(bool echo);
    /// Whether debug lines are written where plain ones are (off by default).
    static void SetShowDebug(bool show);
    static bool ShowsDebug();
    /// Whether a line of `level` belongs on standard error (errors and plain lines always; debug
    /// lines when shown). Sinks that echo there ask this.
    static bool Echoes(LogLevel level);
};

/// Collects every log line while alive and restores the previous sink when it goes away.
/// NOTE: capture scopes nest; the innermost one receives the lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines; }
    /// True when some error line contains `fragment`.
    bool HasError(std::string_view fragment = {}) const;
    /// True when some plain line equals `text` exactly.
    bool HasInfo(std::string_view text) const;
    /// True when some debug line equals `text` exactly.
    bool HasDebug(std::string_view text) const;
    void Clear() { lines.clear(); }

private:
    std::vector<LogLine> lines;
    Log::Sink previous;
};

}  // namespace qd
