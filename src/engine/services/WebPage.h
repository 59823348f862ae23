#pragma once
// The page the game runs in when it is built for a browser: its animation-frame loop, the save
// folder kept in the browser's persistent store, and the page's ways to open a link, vibrate and
// hide or show the game. Built for the browser only (web/pre.js is its other half).
//
// NOTE: the save folder is loaded from the persistent store before main() runs; each committed
// write copies it back (PersistSaves), and the page's QuizDeck.saved() resolves once every copy
// asked for has landed.

#include <functional>
#include <string>
#include <vector>

namespace qd {

class WebPage {
public:
    /// Runs `frame` at each animation frame of the page, from now on. Never returns: the caller's
    /// stack (and what lives on it) stays as it is for the life of the page.
    [[noreturn]] static void RunFrames(std::function<void()> frame);
    /// The game's first frame is on the canvas: the page's QuizDeck.ready resolves.
    static void FirstFrameShown();
    /// Fetches `files` (asset paths, "fonts/full/X.ttf") from the page's assets/ folder into the
    /// assets folder, in the background: what the first frame does not need stays out of the
    /// packed assets the page waits for. Each file appears whole once it has come, or never.
    static void FetchAssets(const std::vector<std::string>& files);
    /// Copies the save folder to the persistent store. A call while a copy runs is folded into
    /// one more copy after it, so nothing written meanwhile is left behind.
    static void PersistSaves();
    /// Opens `url` in a new tab, without giving it a way back to this page.
    static bool OpenUrl(const std::string& url);
    /// Vibrates where the browser can; false where it cannot.
    static bool Vibrate(int milliseconds);
    /// `changed(visible)` runs when the page is hidden (another tab, a minimized window) or shown.
    static void OnVisibility(std::function<void(bool visible)> changed);
    /// Says on the page, over the canvas, why the game cannot start.
    static void ShowError(const std::string& message);
};

}  // namespace qd
