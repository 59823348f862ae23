/*
 * Joins the C++ game to the script of the page around it. Calls outward pass through small EM_JS
 * functions to Module.qdPage or straight to the browser; calls inward arrive at two exported C
 * functions, which hand them to handlers kept in static slots. Committed values leave as a JSON
 * array of typed lines, and a later start reads the same array back into the store as one batch.
 */
#include "engine/services/WebPage.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <emscripten.h>
#include <filesystem>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "engine/services/PreferenceBatch.h"

namespace qd {
namespace {

// Empty until RunFrames fills it. The main loop takes a plain function pointer, which can carry no
// captures, so the callable has to live where RunFrame can find it.
std::function<void()>& Frame() {
    static std::function<void()> frame;
    return frame;
}

std::function<void(bool)>& Visibility() {
    static std::function<void(bool)> changed;
    return changed;
}

std::function<void(InputEvent)>& PageInput() {
    static std::function<void(InputEvent)> arrived;
    return arrived;
}

void RunFrame() {
    if (Frame()) Frame()();
}

// clang-format off
EM_JS(void, qd_page_first_frame, (), { Module.qdPage.firstFrame(); });
// Both pointers are turned into JavaScript strings before the page gets them, so the caller's
// buffers need to last only for this call.
EM_JS(void, qd_page_persist, (const char* file, const char* written), {
    Module.qdPage.persist(UTF8ToString(file), UTF8ToString(written));
});
// The journal's text, malloc'ed for the caller to free; null when there is none.
EM_JS(char*, qd_page_journal, (const char* file), {
    const text = Module.qdPage.journal(UTF8ToString(file));
    if (!text) return 0;
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    if (out) stringToUTF8(text, out, size);
    return out;
});
EM_JS(void, qd_page_drop_journal, (const char* file), { Module.qdPage.dropJournal(UTF8ToString(file)); });
EM_JS(int, qd_page_open, (const char* url), {
    const w = window.open(UTF8ToString(url), '_blank', 'noopener');
    // With noopener the browser answers null even when the tab opened.
    return w === undefined ? 0 : 1;
});
// The type check comes first because a browser may lack navigator.vibrate altogether; that answers
// 0 instead of throwing.
EM_JS(int, qd_page_vibrate, (int ms), {
    return typeof navigator.vibrate === 'function' && navigator.vibrate(ms) ? 1 : 0;
});
EM_JS(void, qd_page_text_start, (float left, float top, float width, float height), {
    Module.qdPage.startText(left, top, width, height);
});
EM_JS(void, qd_page_text_stop, (), { Module.qdPage.stopText(); });
EM_JS(int, qd_page_input_while_driven, (), { return Module.qdPage.pageInputWhileDriven ? 1 : 0; });
EM_JS(void, qd_page_error, (const char* text), { Module.qdPage.showError(UTF8ToString(text)); });
EM_JS(void, qd_page_mirror, (const char* items), { Module.qdPage.mirror(UTF8ToString(items)); });
EM_JS(void, qd_page_announce, (const char* text), { Module.qdPage.announce(UTF8ToString(text)); });
EM_JS(int, qd_page_reduced_motion, (), {
    return window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
});
// clang-format on

nlohmann::json JournalLine(const PreferenceEntry& entry) {
    // The value's member name records its type: an integer 15 under "Gold" becomes
    // {"k":"Gold","i":15}. The type has to survive the journey, since the store answers a read of
    // another type with the default.
    nlohmann::json line{{"k", entry.key}};
    if (const auto* i = std::get_if<std::int32_t>(&entry.value)) {
        line["i"] = *i;
    } else if (const auto* f = std::get_if<float>(&entry.value)) {
        line["f"] = *f;
    } else {
        line["s"] = std::get<std::string>(entry.value);
    }
    return line;
}

/// Writes one journal line into `store`; false when it is not a line the journal writes.
bool ReplayLine(PreferenceStore& store, const nlohmann::json& line) {
    // The order matters: indexing a const JSON object with a key it does not have is undefined, so
    // contains must pass before the lookup.
    if (!line.is_object() || !line.contains("k") || !line["k"].is_string()) return false;
    const std::string key = line["k"].get<std::string>();
    if (key.empty()) return false;
    if (const auto i = line.find("i"); i != line.end() && i->is_number_integer()) {
        const auto value = i->get<std::int64_t>();
        // Read as 64 bits first so that 2147483648 is refused here rather than wrapped into a
        // negative number by the cast below.
        if (value < INT32_MIN || value > INT32_MAX) return false;
        store.SetInt(key, static_cast<std::int32_t>(value));
    } else if (const auto f = line.find("f"); f != line.end() && f->is_number()) {
        // Takes any JSON number, so a whole value such as 2 still comes back as the float 2.0.
        store.SetFloat(key, f->get<float>());
    } else if (const auto s = line.find("s"); s != line.end() && s->is_string()) {
        store.SetString(key, s->get<std::string>());
    } else {
        return false;
    }
    // True means the line was understood and handed to the store, not that its value is on disk;
    // the Set results are not looked at.
    return true;
}

}  // namespace

void WebPage::RunFrames(std::function<void()> frame) {
    Frame() = std::move(frame);
    // 0 frames per second: the browser's animation frames set the pace.
    emscripten_set_main_loop(RunFrame, 0, 1);
    // The last argument above asks Emscripten to simulate an endless loop: it leaves by a
    // JavaScript exception, so control does not come back here and the [[noreturn]] promise holds.
    __builtin_unreachable();
}

void WebPage::FirstFrameShown() { qd_page_first_frame(); }

void WebPage::FetchAssets(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        std::filesystem::path target = Resources::Root() / file;
        std::error_code ec;
        // The error_code form keeps a folder that cannot be made from throwing out of the loop, so
        // the remaining files are still requested.
        std::filesystem::create_directories(target.parent_path(), ec);
        // The browser's cache and the page's server decide how it travels (compressed or not).
        emscripten_async_wget(("assets/" + file).c_str(), target.c_str(), [](const char*) {},
                              [](const char* path) {
                                  // Runs after FetchAssets has returned, so it captures nothing
                                  // and works only from the path it is given.
                                  Log::Info(std::string("page: could not fetch ") + path + "; going on without it");
                              });
    }
}

void WebPage::PersistSaves(const std::string& saveFile, const std::vector<PreferenceEntry>& written) {
    nlohmann::json lines = nlohmann::json::array();
    // Keeps the order of `written`; replay applies lines in that order, so the last one wins if a
    // key repeats.
    for (const PreferenceEntry& entry : written) lines.push_back(JournalLine(entry));
    // A text that is not UTF-8 (a damaged save's) is journalled with replacement characters
    // rather than throwing out of a commit.
    qd_page_persist(saveFile.c_str(), lines.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
}

void WebPage::ReplaySaveJournal(PreferenceStore& store) {
    const std::string file = store.File().string();
    // A store in memory has no file, hence no journal to look up.
    if (file.empty()) return;
    char* raw = qd_page_journal(file.c_str());
    if (raw == nullptr) return;
    const std::string text(raw);
    std::free(raw);
    // With exceptions off, broken JSON yields a discarded value, which is not an array either, so
    // both kinds of unusable text end in the branch below.
    const nlohmann::json lines = nlohmann::json::parse(text, nullptr, false);
    if (!lines.is_array()) {
        Log::Error("saves: the page's journal of unsaved values cannot be read; it is dropped");
        qd_page_drop_journal(file.c_str());
        return;
    }
    std::size_t replayed = 0;
    std::size_t refused = 0;
    {
        PreferenceBatch batch(store);
        // A refused line is counted and skipped without giving up the batch, so one bad entry does
        // not cost the others. The journal is not dropped on this path; replaying it again would
        // set the same values.
        for (const nlohmann::json& line : lines) ReplayLine(store, line) ? ++replayed : ++refused;
        batch.Commit();
    }
    if (refused > 0) Log::Error("saves: " + std::to_string(refused) + " lines of the page's journal cannot be read");
    if (replayed > 0)
        Log::Info("saves: " + std::to_string(replayed) + " values the last visit had not yet stored are back");
}

bool WebPage::OpenUrl(const std::string& url) { return qd_page_open(url.c_str()) != 0; }

bool WebPage::Vibrate(int milliseconds) { return qd_page_vibrate(milliseconds) != 0; }

void WebPage::OnVisibility(std::function<void(bool)> changed) { Visibility() = std::move(changed); }

void WebPage::OnInput(std::function<void(InputEvent)> arrived) { PageInput() = std::move(arrived); }

void WebPage::StartTextInput(Rect bounds, Vec2 canvasSize) {
    // The fractions below divide by the canvas size, so an empty canvas starts no input. The
    // vertical axis is flipped: on a 1000 by 500 canvas, bounds at (100, 50) sized 200 by 100 give
    // left 0.1, top 1 - 150/500 = 0.7, width 0.2 and height 0.2.
    if (canvasSize.x <= 0.0f || canvasSize.y <= 0.0f) return;
    // The page knows where the canvas is drawn; it gets the field as fractions of the canvas, top down.
    qd_page_text_start(bounds.x / canvasSize.x, 1.0f - (bounds.y + bounds.h) / canvasSize.y, bounds.w / canvasSize.x,
                       bounds.h / canvasSize.y);
}

void WebPage::StopTextInput() { qd_page_text_stop(); }

bool WebPage::PageInputWhileDriven() { return qd_page_input_while_driven() != 0; }

void WebPage::ShowError(const std::string& message) { qd_page_error(message.c_str()); }

void WebPage::ShowMirror(const std::string& items) { qd_page_mirror(items.c_str()); }

void WebPage::Announce(const std::string& text) { qd_page_announce(text.c_str()); }

bool WebPage::PrefersReducedMotion() { return qd_page_reduced_motion() != 0; }

}  // namespace qd

// Called by the page (web/pre.js) when it is hidden or shown.
extern "C" EMSCRIPTEN_KEEPALIVE void qd_page_visibility(int visible) {
    // A change reported before OnVisibility has set a handler is dropped, not queued.
    if (qd::Visibility()) qd::Visibility()(visible != 0);
}

// Called by the page with what it turns into input: 0 a key ("back", "backspace", "enter"),
// 1 committed text, 2 the text being composed.
extern "C" EMSCRIPTEN_KEEPALIVE void qd_page_input(int kind, const char* text) {
    // Null is turned away here because building a std::string from it below would be undefined.
    if (!qd::PageInput() || text == nullptr) return;
    using Kind = qd::InputEvent::Kind;
    // Any number other than 1 or 2 is treated as a key.
    const Kind as = kind == 1 ? Kind::TEXT : kind == 2 ? Kind::COMPOSITION : Kind::KEY;
    qd::PageInput()({as, {}, 0, std::string(text)});
}
