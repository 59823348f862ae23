#pragma once
// Shared set-up of the tests that drive the game. Out of process: the built quizdeck (QD_BINARY)
// as a child spoken to through pipes, as outside tools speak to `quizdeck --drive`, or run for one
// command and its output read back. In process: a GameSession with the automation driver in front
// of it, on the real scene unless a test names its own.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <poll.h>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/Driver.h"
#include "app/GameSession.h"
#include "app/Options.h"
#include "support/TableAssets.h"
#include "support/WorldTest.h"

extern char** environ;

namespace qd {

namespace fs = std::filesystem;
using nlohmann::json;

/// A fresh path in the temporary folder, apart from every other test process's.
inline fs::path TempPath(const std::string& stem) {
    std::random_device rd;
    return fs::temp_directory_path() / (stem + "_" + std::to_string(rd()) + "_" + std::to_string(getpid()));
}

inline std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// quizdeck as a child process: standard input and output through pipes, standard error to a file.
class Quizdeck {
public:
    explicit Quizdeck(const std::vector<std::string>& args) : errFile(TempPath("qd_driver_stderr")) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
        std::vector<std::string> argv = {QD_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        if (posix_spawn(&pid, QD_BINARY, &actions, nullptr, raw.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        toChild = in[1];
        fromChild = out[0];
    }
    ~Quizdeck() {
        CloseInput();
        if (fromChild >= 0) close(fromChild);
        if (pid > 0 && !exited) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        std::error_code ec;
        fs::remove(errFile, ec);
    }

    bool Started() const { return pid > 0; }

    void SendLine(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(write(toChild, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    /// The next line the child writes, or nothing after `timeoutMs` or at its end of output.
    std::optional<std::string> ReadLine(int timeoutMs = 30000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (auto nl = buffer.find('\n'); nl != std::string::npos) {
                std::string line = buffer.substr(0, nl);
                buffer.erase(0, nl + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd p{fromChild, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[4096];
            const ssize_t n = read(fromChild, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }
    /// Sends one command and parses its one answer line.
    json Ask(const json& command) { return AskLine(command.dump()); }
    json AskLine(const std::string& line) {
        SendLine(line);
        auto answer = ReadLine();
        if (!answer) {
            ADD_FAILURE() << "no answer to " << line << "\nstderr:\n" << ReadFile(errFile);
            return json();
        }
        json parsed = json::parse(*answer, nullptr, false);
        EXPECT_FALSE(parsed.is_discarded()) << "answer is not JSON: " << *answer;
        EXPECT_TRUE(parsed.is_object() && parsed.contains("ok")) << "every answer has \"ok\": " << *answer;
        return parsed;
    }
    void CloseInput() {
        if (toChild >= 0) close(toChild);
        toChild = -1;
    }
    /// The exit code, waiting up to `timeoutMs`; -1 when it did not end (or ended by a signal).
    int Wait(int timeoutMs = 30000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }
    std::string Stderr() const { return ReadFile(errFile); }

private:
    pid_t pid = -1;
    int toChild = -1, fromChild = -1;
    bool exited = false;
    std::string buffer;
    fs::path errFile;
};

/// What a run of the built quizdeck for one command gave: its exit code and standard output.
struct QuizdeckRun {
    bool started = false;
    int code = -1;
    std::string output;
};

inline std::string ShellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

/// Runs the built quizdeck with `args` to its end and reads its standard output.
inline QuizdeckRun RunQuizdeck(const std::vector<std::string>& args) {
    std::string command = ShellQuote(QD_BINARY);
    for (const auto& a : args) command += " " + ShellQuote(a);
    QuizdeckRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    run.started = true;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

/// The options of a session in a test: preferences in memory, a fixed seed, the given assets.
inline Options TestOptions(std::uint64_t seed, std::string assets = QD_TEST_ASSETS) {
    Options options;
    options.assets = std::move(assets);
    options.prefs = ":memory:";
    options.seed = seed;
    return options;
}

/// Sends one command through the driver and checks the answer's shape: "ok" always, a text
/// "error" when it is not ok.
inline json AskChecked(Driver& driver, const json& command) {
    json answer = driver.Execute(command);
    EXPECT_TRUE(answer.is_object() && answer.contains("ok")) << command << " -> " << answer;
    if (answer["ok"] != true) {
        EXPECT_TRUE(answer.contains("error") && answer["error"].is_string()) << command << " -> " << answer;
    }
    return answer;
}

/// The whole game in process from launch, with the driver in front of it (echo off). A test
/// with its own table or seed overrides GameOptions; one that goes on in SetUp calls this SetUp
/// first and stops when it failed.
class GameHarness : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        session = GameSession::Start(GameOptions(), QD_BINARY, error);
        ASSERT_NE(session, nullptr) << error;
        driver = std::make_unique<Driver>(*session, Driver::Echo::QUIET);
    }
    void TearDown() override {
        driver.reset();
        session.reset();
    }
    virtual Options GameOptions() { return TestOptions(7); }

    json Run(const json& command) { return driver->Execute(command); }
    /// Ticks the game's world directly, `n` frames of 1/60 s.
    void Frames(int n) { TickFrames(session->GetWorld(), n); }
    /// Ticks the game's world for `seconds`, in whole frames (see FramesIn).
    void Step(double seconds) { TickSeconds(session->GetWorld(), seconds); }
    /// Whether the object at `path` is there and active in the hierarchy, as the driver sees it.
    bool Shown(const std::string& path) {
        json answer = Run({{"cmd", "get"}, {"path", path}});
        return answer["ok"] == true && answer["activeInHierarchy"] == true;
    }
    /// Frames ticked until the button at `path` takes the driver's click (the click included);
    /// a failure when it never does within `limit`.
    int ClickWhenReady(const std::string& path, int limit = 1800) {
        for (int frame = 0; frame <= limit; ++frame) {
            if (Run({{"cmd", "click"}, {"path", path}})["ok"] == true) return frame;
            Frames(1);
        }
        ADD_FAILURE() << "never clickable: " << path << ": " << Run({{"cmd", "click"}, {"path", path}}).dump();
        return limit + 1;
    }

    std::unique_ptr<GameSession> session;
    std::unique_ptr<Driver> driver;
};

}  // namespace qd
