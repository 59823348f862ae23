// quizdeck: the game's one executable.

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "app/CheckQuizzes.h"
#include "app/Driver.h"
#include "app/GameSession.h"
#include "app/HeadlessApp.h"
#include "app/Options.h"
#include "app/WindowApp.h"
#ifdef __EMSCRIPTEN__
#include "app/WebApp.h"
#endif
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

#ifndef __EMSCRIPTEN__
namespace {

// The driver's standard output carries answers and nothing else: whatever else writes to it (a
// library's printf, a stray std::cout) goes to standard error instead. Returns the stream that
// still reaches the real standard output.
std::FILE* ReserveStdoutForAnswers() {
    std::fflush(stdout);
    const int answers = dup(STDOUT_FILENO);
    if (answers < 0) return stdout;
    dup2(STDERR_FILENO, STDOUT_FILENO);
    std::FILE* out = fdopen(answers, "w");
    return out ? out : stdout;
}

int Drive(const qd::Options& options, const char* argv0) {
    std::signal(SIGPIPE, SIG_IGN);  // a reader that went away ends the run through a failed write
    std::FILE* answers = ReserveStdoutForAnswers();
    // The scene load logs too; keep those lines for the first "log" command.
    std::vector<qd::LogLine> early;
    qd::Log::SetSink([&early](const qd::LogLine& line) {
        if (qd::Log::Echoes(line.level)) std::fprintf(stderr, "%s%s\n", qd::LinePrefix(line.level), line.text.c_str());
        early.push_back(line);
    });
    std::string error;
    int failure = 1;
    auto session = qd::GameSession::Start(options, argv0, error, &failure);
    qd::Log::SetSink({});
    if (!session) {
        std::fprintf(stderr, "quizdeck: %s\n", error.c_str());
        return failure;
    }
    qd::Driver driver(*session, qd::Driver::Echo::STDERR, std::move(early));
    const int code = driver.Run(std::cin, answers);
    std::fflush(answers);
    return code;
}

}  // namespace
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "check-quizzes") {
        qd::Resources::UseDefaultRoot(argv[0]);
        return qd::RunCheckQuizzes(std::vector<std::string>(args.begin() + 1, args.end()), std::cout);
    }
    qd::Options options;
    std::string error;
    if (!qd::Options::Parse(args, options, error)) {
        std::cerr << "quizdeck: " << error << "\n\n" << qd::Options::Usage();
        return 2;
    }
    if (options.mode == qd::Options::Mode::HELP) {
        std::cout << qd::Options::Usage();
        return 0;
    }
    qd::Log::SetShowDebug(options.debugLog);
#ifdef __EMSCRIPTEN__
    // In a browser page the page's frames run the game, played or driven.
    return qd::WebApp::Run(options, argv[0]);
#else
    if (options.mode == qd::Options::Mode::DRIVE) return Drive(options, argv[0]);

    int failure = 1;
    auto session = qd::GameSession::Start(options, argv[0], error, &failure);
    if (!session) {
        std::cerr << "quizdeck: " << error << "\n";
        // A player who started the game from a menu sees no terminal.
        if (options.mode == qd::Options::Mode::WINDOW) qd::WindowApp::ShowError(error);
        return failure;
    }
    if (options.mode == qd::Options::Mode::HEADLESS) return qd::HeadlessApp::Run(*session);
    return qd::WindowApp::Run(*session);
#endif
}
