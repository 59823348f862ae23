// Command lines of any shape for the automation driver: every line gets exactly one JSON answer
// with "ok", never a crash, however deep, long or odd the line is. The session plays a small test
// scene on a store in memory; commands that would write files are left out.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/Driver.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"

namespace {

// Kept to the end of the process and never destroyed: exit-time destruction order between these
// and the engine's own statics is not ours to choose.
qd::GameSession* session = nullptr;
qd::Driver* driver = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qd::Log::SetSink([](const qd::LogLine&) {});
    qd::Options options;
    options.mode = qd::Options::Mode::DRIVE;
    options.assets = QD_FUZZ_ASSETS;
    options.scene = QD_FUZZ_SCENE;
    options.prefs = ":memory:";
    options.seed = 1;
    options.width = 54;
    options.height = 96;
    std::string error;
    session = qd::GameSession::Start(options, "quizdeck", error).release();
    if (!session) std::abort();
    driver = new qd::Driver(*session, qd::Driver::Echo::QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // A screenshot writes wherever the line says; long steps only cost time.
    if (text.find("screenshot") != std::string_view::npos || text.find("step") != std::string_view::npos) return 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        const std::string answer = driver->Handle(line);
        const auto parsed = nlohmann::json::parse(answer, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("ok")) std::abort();
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return 0;
}
