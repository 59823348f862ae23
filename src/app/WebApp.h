#pragma once
// The game in a browser page (the web build's main): the page's animation frames run it, played
// with the mouse, touch and keys as in the window, or, with --drive (index.html?drive=1), served
// to tools through the same driver protocol as `quizdeck --drive`, one command line at a time
// from the page's QuizDeck.drive. Driven, time moves only through "step"; the canvas still shows
// the current frame whenever it changed.

namespace qd {

struct Options;

class WebApp {
public:
    /// Starts the game and hands the page its frames; returns only when the game cannot start
    /// (the exit code; the reason is shown on the page).
    static int Run(const Options& options, const char* executablePath);
};

}  // namespace qd
