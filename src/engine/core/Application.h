#pragma once
// The game asking to end the run (the quit question's "yes"). The window loop ends at the end of
// the frame in which it was asked; the headless runner and the driver report it and go on, so
// tests can see the request.

namespace qd {

class Application {
public:
    static void Quit();
    static bool QuitRequested();
    /// Forgets a request (tests, and a new session in the same process).
    static void ResetQuit();
};

}  // namespace qd
