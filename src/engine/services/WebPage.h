#pragma once
// The page the game runs in when it is built for a browser: its animation-frame loop, the save
// folder kept in the browser's persistent store, the page's back button, the phone keyboard, and
// the page's ways to open a link, vibrate and hide or show the game. Built for the browser only
// (web/pre.js is its other half).
//
// NOTE: the save folder is loaded from the persistent store before main() runs; each committed
// write copies it back (PersistSaves), and the page's QuizDeck.saved() resolves once every copy
// asked for has landed. The copy is asynchronous, so a tab closed during it would lose the write:
// every committed value is first written synchronously to a small journal in the page's
// localStorage, which the next start replays (ReplaySaveJournal) and a finished copy clears.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Affine.h"
#include "engine/core/Math.h"
#include "engine/services/InputEvent.h"
#include "engine/services/PreferenceStore.h"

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
    /// Journals `written` for `saveFile` at once, then copies the save folder to the persistent
    /// store. A call while a copy runs is folded into one more copy after it, so nothing written
    /// meanwhile is left behind.
    static void PersistSaves(const std::string& saveFile, const std::vector<PreferenceEntry>& written);
    /// Writes what the journal of `store`'s file holds (values committed before a copy could
    /// land) into `store`, in one batch. A journal that cannot be read is logged and dropped.
    static void ReplaySaveJournal(PreferenceStore& store);
    /// Opens `url` in a new tab, without giving it a way back to this page.
    static bool OpenUrl(const std::string& url);
    /// Vibrates where the browser can; false where it cannot.
    static bool Vibrate(int milliseconds);
    /// `changed(visible)` runs when the page is hidden (another tab, a minimized window) or shown.
    static void OnVisibility(std::function<void(bool visible)> changed);
    /// `arrived` gets what the page itself turns into input: "back" for the browser's back button
    /// or gesture, and the phone keyboard's text, composition and editing keys.
    static void OnInput(std::function<void(InputEvent event)> arrived);
    /// Puts the page's text field over `bounds` (canvas units on a canvas of `canvasSize`, lower
    /// left origin) and focuses it, so that a phone opens its keyboard; typing reaches OnInput.
    static void StartTextInput(Rect bounds, Vec2 canvasSize);
    /// Blurs the page's text field: the phone's keyboard closes.
    static void StopTextInput();
    /// Whether the page's own touches, keys and back button reach a driven game too
    /// (index.html?drive=1&input=page): the driver still moves time, so a test can play by touch.
    static bool PageInputWhileDriven();
    /// Says on the page, over the canvas, why the game cannot start.
    static void ShowError(const std::string& message);
    /// Rebuilds the page's accessible copy of the screen from `items` (ScreenMirror's JSON): its
    /// texts and real buttons, hidden from sight and from the pointer; a press of one of its
    /// buttons comes back through qd_mirror_press.
    static void ShowMirror(const std::string& items);
    /// Says `text` through the page's polite live region.
    static void Announce(const std::string& text);
    /// The browser reports that the player asks for less motion (prefers-reduced-motion).
    static bool PrefersReducedMotion();
};

}  // namespace qd
