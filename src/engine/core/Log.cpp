/*
 * Sends log lines to one process-wide sink, or to standard error when none is set. The sink and
 * both echo switches are function-local statics, made on first use, so other statics can log
 * during start-up. A LogCapture installs itself as the sink and puts the earlier one back when
 * destroyed, so nested captures must end in reverse order.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>

namespace qd {
namespace {

Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}

bool& EchoInfo() {
    static bool echo = true;
    return echo;
}

bool& ShowDebug() {
    static bool show = false;
    return show;
}

void Emit(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text)};
    // A sink takes the line whatever the echo switches say, and nothing is printed as well.
    if (auto& sink = CurrentSink()) {
        sink(line);
        return;
    }
    if (level == LogLevel::ERROR) {
        std::fprintf(stderr, "error: %s\n", line.text.c_str());
    } else if (level == LogLevel::DEBUG) {
        // Debug lines need both switches: turning plain lines off silences them too.
        if (ShowDebug() && EchoInfo()) std::fprintf(stderr, "debug: %s\n", line.text.c_str());
    } else if (EchoInfo()) {
        std::fprintf(stderr, "%s\n", line.text.c_str());
    }
}

}  // namespace

void Log::Debug(std::string_view text) { Emit(LogLevel::DEBUG, text); }
void Log::Info(std::string_view text) { Emit(LogLevel::INFO, text); }
void Log::Error(std::string_view text) { Emit(LogLevel::ERROR, text); }
void Log::SetSink(Sink sink) { CurrentSink() = std::move(sink); }
void Log::SetEchoInfo(bool echo) { EchoInfo() = echo; }
void Log::SetShowDebug(bool show) { ShowDebug() = show; }
bool Log::ShowsDebug() { return ShowDebug(); }
bool Log::Echoes(LogLevel level) { return level != LogLevel::DEBUG || ShowDebug(); }

// The old sink is copied before SetSink overwrites it. The new one holds `this`, so the capture
// must stay at one address.
LogCapture::LogCapture() : previous(CurrentSink()) {
    Log::SetSink([this](const LogLine& line) { lines.push_back(line); });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous)); }

bool LogCapture::HasError(std::string_view fragment) const {
    for (const auto& l : lines) {
        // An empty fragment is found in any text, so HasError() asks whether any error was logged.
        if (l.level == LogLevel::ERROR && l.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

bool LogCapture::HasInfo(std::string_view text) const {
    for (const auto& l : lines) {
        if (l.level == LogLevel::INFO && l.text == text) return true;
    }
    return false;
}

bool LogCapture::HasDebug(std::string_view text) const {
    for (const auto& l : lines) {
        if (l.level == LogLevel::DEBUG && l.text == text) return true;
    }
    return false;
}

}  // namespace qd
