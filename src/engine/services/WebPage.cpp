#include "engine/services/WebPage.h"

#include <emscripten.h>
#include <filesystem>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

namespace qd {
namespace {

std::function<void()>& Frame() {
    static std::function<void()> frame;
    return frame;
}

std::function<void(bool)>& Visibility() {
    static std::function<void(bool)> changed;
    return changed;
}

void RunFrame() {
    if (Frame()) Frame()();
}

// clang-format off
EM_JS(void, qd_page_first_frame, (), { Module.qdPage.firstFrame(); });
EM_JS(void, qd_page_persist, (), { Module.qdPage.persist(); });
EM_JS(int, qd_page_open, (const char* url), {
    const w = window.open(UTF8ToString(url), '_blank', 'noopener');
    // With noopener the browser answers null even when the tab opened.
    return w === undefined ? 0 : 1;
});
EM_JS(int, qd_page_vibrate, (int ms), {
    return typeof navigator.vibrate === 'function' && navigator.vibrate(ms) ? 1 : 0;
});
EM_JS(void, qd_page_error, (const char* text), { Module.qdPage.showError(UTF8ToString(text)); });
// clang-format on

}  // namespace

void WebPage::RunFrames(std::function<void()> frame) {
    Frame() = std::move(frame);
    // 0 frames per second: the browser's animation frames set the pace.
    emscripten_set_main_loop(RunFrame, 0, 1);
    __builtin_unreachable();
}

void WebPage::FirstFrameShown() { qd_page_first_frame(); }

void WebPage::FetchAssets(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        std::filesystem::path target = Resources::Root() / file;
        std::error_code ec;
        std::filesystem::create_directories(target.parent_path(), ec);
        // The browser's cache and the page's server decide how it travels (compressed or not).
        emscripten_async_wget(("assets/" + file).c_str(), target.c_str(), [](const char*) {},
                              [](const char* path) {
                                  Log::Info(std::string("page: could not fetch ") + path + "; going on without it");
                              });
    }
}

void WebPage::PersistSaves() { qd_page_persist(); }

bool WebPage::OpenUrl(const std::string& url) { return qd_page_open(url.c_str()) != 0; }

bool WebPage::Vibrate(int milliseconds) { return qd_page_vibrate(milliseconds) != 0; }

void WebPage::OnVisibility(std::function<void(bool)> changed) { Visibility() = std::move(changed); }

void WebPage::ShowError(const std::string& message) { qd_page_error(message.c_str()); }

}  // namespace qd

// Called by the page (web/pre.js) when it is hidden or shown.
extern "C" EMSCRIPTEN_KEEPALIVE void qd_page_visibility(int visible) {
    if (qd::Visibility()) qd::Visibility()(visible != 0);
}
