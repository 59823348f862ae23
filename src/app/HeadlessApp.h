#pragma once
// `quizdeck --headless --frames N --screenshot out.png [--size WxH]`: runs N fixed frames of
// 1/--fps seconds without a window, drawing each into an off-screen surface, and writes the last
// one as a PNG. Works without a display.

namespace qd {

class GameSession;

class HeadlessApp {
public:
    /// Exit code: 0 done, 1 no off-screen renderer or the screenshot could not be written.
    static int Run(GameSession& session);
};

}  // namespace qd
