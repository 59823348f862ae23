#pragma once
// The debug log: plain and error lines. Everything goes to standard error unless a sink is set;
// tests and the automation driver install a sink to read what was logged.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qd {

enum class LogLevel { INFO, ERROR };

struct LogLine {
    LogLevel level = LogLevel::INFO;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    /// Writes a plain diagnostic line.
    static void Info(std::string_view text);
    /// Writes an error line: something the current operation stopped on.
    static void Error(std::string_view text);

    /// Replaces where lines go (standard error by default); an empty sink restores the default.
    static void SetSink(Sink sink);
    /// Whether plain lines also reach standard error when no sink is set (errors always do).
    static void SetEchoInfo(bool echo);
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
    void Clear() { lines.clear(); }

private:
    std::vector<LogLine> lines;
    Log::Sink previous;
};

}  // namespace qd
