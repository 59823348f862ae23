#pragma once
// `quizdeck --drive`: the automation driver. One JSON command per line in, exactly one JSON answer
// line per command out (the protocol table in ARCHITECTURE.md). Every answer has "ok"; a failed
// command carries "error" and the game goes on. Time advances only through "step", in fixed
// frames of 1/--fps seconds.
//
// Besides the documented commands: "drag" (x, y to toX, toY as a finger would), "wheel" (x, y,
// notches), "render" (draws the current frame off screen and answers the renderer's cache
// figures) and "stats" (live and scene object counts, running tweens, frame count). Besides the
// documented fields: step answers "frame"; get adds "size", "pivot" and, on buttons, "pressed";
// tree nodes carry "activeInHierarchy"; tap answers the "hit" path (or null); key answers
// "handled"; log adds "dropped" when more than it keeps arrived. "tree" without a path is the
// whole scene under a nameless node "/".
//
// "pick" scripts the file picker: {"file": F} answers the next (or the open) pick with F,
// {"cancel": true} cancels it; it answers "waiting" (a pick was open and takes this answer now).
// "text" types UTF-8 into the focused text entry and answers its "path", "text" and "caret".
// "sounds" answers the clips played since the last "sounds" ({"clip", "loop", "muted"} each).
//
// NOTE: lifetime rule: the driver refers to the session's World and InputRouter; the session must
// outlive it. While alive it owns the log sink (lines are kept for "log" and echoed to stderr).

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace qd {

class GameObject;
class GameSession;
class Renderer;

/// What a log line starts with on standard error: "error: ", "debug: " or nothing.
const char* LinePrefix(LogLevel level);

class Driver {
public:
    enum class Echo { STDERR, QUIET };

    /// `earlier`: log lines from before the driver existed (the scene load), kept for "log".
    explicit Driver(GameSession& session, Echo echo = Echo::STDERR, std::vector<LogLine> earlier = {});
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    /// Answers one command line (no trailing newline in the answer).
    std::string Handle(std::string_view line);
    /// Answers one parsed command.
    nlohmann::json Execute(const nlohmann::json& command);
    /// True once "quit" was answered.
    bool QuitRequested() const { return quit; }

    /// Reads commands from `in` until "quit" or the end of input, writing each answer to `out`
    /// and flushing it. Blank lines are not commands and get no answer. Returns the exit code.
    int Run(std::istream& in, std::FILE* out);

    /// The off-screen renderer for screenshots, made at the session's --size on first use.
    Renderer* EnsureRenderer(std::string& error);

private:
    nlohmann::json Step(const nlohmann::json& c);
    nlohmann::json Find(const nlohmann::json& c);
    nlohmann::json Get(const nlohmann::json& c);
    nlohmann::json Tree(const nlohmann::json& c);
    nlohmann::json Click(const nlohmann::json& c);
    nlohmann::json Tap(const nlohmann::json& c);
    nlohmann::json Drag(const nlohmann::json& c);
    nlohmann::json Wheel(const nlohmann::json& c);
    nlohmann::json Key(const nlohmann::json& c);
    nlohmann::json Invoke(const nlohmann::json& c);
    nlohmann::json Prefs(const nlohmann::json& c);
    nlohmann::json SetPref(const nlohmann::json& c);
    nlohmann::json SetClock(const nlohmann::json& c);
    nlohmann::json LogLines(const nlohmann::json& c);
    nlohmann::json Screenshot(const nlohmann::json& c);
    nlohmann::json Render(const nlohmann::json& c);
    nlohmann::json Stats(const nlohmann::json& c);
    nlohmann::json Quit(const nlohmann::json& c);
    nlohmann::json Pick(const nlohmann::json& c);
    nlohmann::json Text(const nlohmann::json& c);
    nlohmann::json Sounds(const nlohmann::json& c);
    nlohmann::json Pad(const nlohmann::json& c);
    nlohmann::json Focus(const nlohmann::json& c);
    nlohmann::json Mirror(const nlohmann::json& c);
    /// The object at the command's "path"; a command error when there is none.
    GameObject& RequireObject(const nlohmann::json& c);
    /// `reason` (why `clicked` takes no click) with the objects it names given by their exact paths.
    std::string ExactPath(GameObject& clicked, const std::string& reason);

    GameSession& session;
    Echo echo;
    double step = 1.0 / 60.0;
    std::unique_ptr<Renderer> renderer;
    std::deque<LogLine> logLines;
    std::size_t droppedLines = 0;
    bool quit = false;
    std::uint64_t announced = 0;  // what "mirror" has answered of the announcements
};

}  // namespace qd
