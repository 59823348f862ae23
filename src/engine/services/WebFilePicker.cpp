/*
 * Runs one browser file pick at a time by polling. Pick stores the callback and opens the page's
 * chooser; Pump must then be called repeatedly, and delivers the answer once the page reports one.
 * Callbacks run only from Pump, never inside Pick.
 */
#include "engine/services/WebFilePicker.h"

#include <emscripten.h>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace qd {
namespace {

// clang-format off
EM_JS(void, qd_pick_start, (const char* accept), { Module.qdPage.pick(UTF8ToString(accept)); });
// 0 while the player chooses, 1 picked, 2 cancelled, 3 the file could not be read.
EM_JS(int, qd_pick_state, (), { return Module.qdPage.pickState(); });
EM_JS(int, qd_pick_path_size, (), { return lengthBytesUTF8(Module.qdPage.pickPath()) + 1; });
EM_JS(void, qd_pick_path, (char* out, int size), { stringToUTF8(Module.qdPage.pickPath(), out, size); });
// clang-format on

}  // namespace

void WebFilePicker::Pick(const PickRequest& request, Done done) {
    if (pending) {
        Log::Error("file picker: a pick is already open; this one is cancelled");
        refused.push_back(std::move(done));
        return;
    }
    pending = std::move(done);
    qd_pick_start(request.mimeType.c_str());
}

void WebFilePicker::Pump() {
    std::vector<Done> second;
    // Swapped out first, so a callback that calls Pick again can add to refused without disturbing
    // this loop.
    second.swap(refused);
    for (Done& d : second) d(PickResult{PickResult::Kind::CANCELLED, {}, {}});
    if (!pending) return;
    const int state = qd_pick_state();
    if (state == 0) return;
    PickResult result;
    if (state == 1) {
        std::string path(static_cast<std::size_t>(qd_pick_path_size()), '\0');
        qd_pick_path(path.data(), static_cast<int>(path.size()));
        // The size counts the closing NUL, which the string must not keep: a 9-byte path arrives
        // as 10.
        path.resize(path.size() - 1);
        result.kind = PickResult::Kind::PICKED;
        result.file = path;
    } else if (state == 3) {
        result.kind = PickResult::Kind::UNAVAILABLE;
        result.reason = "the chosen file could not be read";
        Log::Error("file picker: the browser could not read the chosen file");
    }
    // Emptied before the call, so Busy is false inside the callback and it may start the next
    // pick.
    Done done = std::move(pending);
    pending = nullptr;
    done(result);
}

}  // namespace qd
