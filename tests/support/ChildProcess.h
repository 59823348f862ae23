#pragma once
// A forked copy of the test running one body, for the tests that kill a writer at a random moment
// and check what the save kept. The child writes its reports (a counter, a "started" byte) to a
// pipe; the parent reads them, kills the child when it likes and drains what was reported before
// the kill. The child never returns into the test: its body ends in _exit, and a body that returns
// exits with kReturned.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qd {

class ChildProcess {
public:
    /// What a child whose body returned exits with.
    static constexpr int kReturned = 99;

    /// Forks and runs `body(reportFd)` in the child; `reportFd` is the pipe's write end.
    explicit ChildProcess(const std::function<void(int reportFd)>& body) {
        int fds[2];
        if (pipe(fds) != 0) {
            ADD_FAILURE() << "no pipe for the child";
            return;
        }
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            body(fds[1]);
            _exit(kReturned);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            ADD_FAILURE() << "fork failed";
            return;
        }
        fromChild = fds[0];
    }
    ~ChildProcess() {
        if (pid > 0 && !waited) Kill();
        CloseReports();
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid > 0 && fromChild >= 0; }

    /// Reads one report of `value`'s size, waiting for it; false at the end of the reports (the
    /// child is gone and everything it wrote has been read).
    template <typename T>
    bool Read(T& value) {
        return fromChild >= 0 && read(fromChild, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
    }
    /// Stops reading; a child still writing then fails its next report.
    void CloseReports() {
        if (fromChild >= 0) close(fromChild);
        fromChild = -1;
    }

    /// SIGKILL now and wait for the end; the wait status (-1 when the kill or the wait failed).
    int Kill() {
        if (pid <= 0 || waited) return -1;
        if (kill(pid, SIGKILL) != 0) ADD_FAILURE() << "the kill failed";
        return Wait();
    }
    /// Waits for the child to end by itself; its wait status, or -1.
    int Wait() {
        if (pid <= 0 || waited) return -1;
        waited = true;
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) {
            ADD_FAILURE() << "waitpid failed";
            return -1;
        }
        return status;
    }

private:
    pid_t pid = -1;
    int fromChild = -1;
    bool waited = false;
};

}  // namespace qd
