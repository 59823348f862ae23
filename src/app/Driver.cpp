/*
 * Serves a line protocol that lets an outside tool play and inspect the running game: one JSON
 * command per input line, one JSON answer per command. Run reads the lines, Handle guards and
 * parses them, and Execute looks up "cmd" in a table of member functions. A handler either returns
 * its answer or leaves through Fail, whose exception Execute turns into an answer with "ok" false.
 * Step is the command that calls World::Tick; input commands are processed at once, between
 * frames. Between commands the driver keeps the log lines caught by its sink, the off-screen
 * renderer once one was needed, and the quit flag.
 */
#include "app/Driver.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "app/DriverPaths.h"
#include "app/GameSession.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Utf8.h"
#include "engine/core/World.h"
#include "engine/input/FocusNavigator.h"
#include "engine/input/InputRouter.h"
#include "engine/input/ScreenMirror.h"
#include "engine/render/Renderer.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/Announcer.h"
#include "engine/services/AudioDevice.h"
#include "engine/services/FilePicker.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/WallClock.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/OpacityGroup.h"
#include "engine/widgets/PointerClickTrigger.h"
#include "engine/widgets/TextEntry.h"
#include "engine/widgets/TextLabel.h"

namespace qd {
namespace {

using Json = nlohmann::json;

// One step may not freeze the driver for minutes: a million frames is about 4.6 hours of game
// time at 60 fps; longer runs are several steps.
constexpr long long kMaxStepFrames = 1'000'000;
// The log is kept for "log" only; a tool that never asks must not make the driver grow forever.
constexpr std::size_t kMaxLogLines = 10'000;
// A drag is sent as this many pointer moves, so scroll views see a finger, not a jump.
constexpr int kDragMoves = 8;

/// A command that cannot run as given; its text becomes the answer's "error".
struct CommandError {
    std::string message;
};

// Throws instead of returning, so a check deep inside a helper ends the whole command. Whatever
// the command did before this point stays done. The noreturn mark lets callers dereference a
// pointer right after testing it.
[[noreturn]] void Fail(std::string message) { throw CommandError{std::move(message)}; }

// The library's word for the type. Whole numbers and fractions are both "number", so a message
// about a fraction where a whole number is needed shows the value through Shown instead.
std::string TypeOf(const Json& j) { return j.type_name(); }

// Nesting deeper than any command needs is refused before parsing: the answer and the error text
// are built recursively, and a hostile line must not be able to exhaust the stack.
constexpr int kMaxNesting = 32;

// Counts brackets in the raw bytes without building anything. Brackets inside strings are text and
// do not count. A stray closing bracket can take the depth below zero, but such a line is not
// valid JSON and the parser rejects it.
bool NestsTooDeep(std::string_view line) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inString) {
            // An escaped character is skipped whole, so the quote in \" does not end the string
            // and a bracket after it is still read as text. A backslash at the very end only moves
            // the index past the end, where the loop stops.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The 32nd open bracket still passes; the 33rd makes the depth 33 and refuses the
            // line.
            if (++depth > kMaxNesting) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// A text of the command as an error message quotes it: a short prefix, cut between characters, so
// that a hostile megabyte never comes back as a megabyte.
constexpr std::size_t kQuotedBytes = 80;
// No error answer is longer than this, whatever it gathered from the game or its files.
constexpr std::size_t kMaxErrorBytes = 1000;

// A text of exactly `bytes` bytes comes back whole. A longer one is cut where CharacterCut allows,
// so that no multi-byte character is split, and the dots mark the cut.
std::string CutText(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes) return std::string(text);
    return std::string(text.substr(0, utf8::CharacterCut(text, bytes))) + "...";
}

std::string Quoted(std::string_view text) { return "\"" + CutText(text, kQuotedBytes) + "\""; }

// A value as an error message may quote it: short, and never a whole structure.
std::string Shown(const Json& j) {
    // Only arrays and objects are structured, and both names take "an".
    if (j.is_structured()) return "an " + TypeOf(j);
    // The replace handler matters because dump would otherwise throw on invalid UTF-8, and that
    // would hide the error being described.
    std::string text = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    // 57 bytes and three dots make 60. This cut counts bytes and may split a character; the
    // replace handler in Handle's final dump copes with the leftover bytes.
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

// An explicit null counts as absent, so {"path":null} and a missing "path" are treated alike. The
// pointer leads into `c` and is good only as long as the command is.
const Json* Field(const Json& c, const char* name) {
    auto it = c.find(name);
    return it == c.end() || it->is_null() ? nullptr : &*it;
}

std::string RequireString(const Json& c, const char* name) {
    const Json* f = Field(c, name);
    if (!f) Fail(std::string("missing \"") + name + "\"");
    if (!f->is_string()) Fail(std::string("\"") + name + "\" must be a string, got " + TypeOf(*f));
    return f->get<std::string>();
}

// Only an absent or null field gives nullopt. A value of the wrong type is still an error, so a
// mistake is not mistaken for a field left out.
std::optional<std::string> OptionalString(const Json& c, const char* name) {
    if (!Field(c, name)) return std::nullopt;
    return RequireString(c, name);
}

// Takes whole numbers and fractions alike and hands back a finite double, so handlers need no test
// for infinity or NaN before comparing or rounding.
double RequireNumber(const Json& c, const char* name) {
    const Json* f = Field(c, name);
    if (!f) Fail(std::string("missing \"") + name + "\"");
    if (!f->is_number()) Fail(std::string("\"") + name + "\" must be a number, got " + TypeOf(*f));
    const double v = f->get<double>();
    if (!std::isfinite(v)) Fail(std::string("\"") + name + "\" must be finite");
    return v;
}

/// A method argument as a scene binding gives it: a number, or a bool as 1 / 0.
std::optional<double> OptionalArg(const Json& c) {
    const Json* f = Field(c, "arg");
    if (!f) return std::nullopt;
    // The library does not count a bool as a number, so it needs its own branch ahead of the
    // number check.
    if (f->is_boolean()) return f->get<bool>() ? 1.0 : 0.0;
    if (!f->is_number()) Fail("\"arg\" must be a number or a bool, got " + TypeOf(*f));
    return f->get<double>();
}

/// Floats as a person reads them: 0.1f answers 0.1, not 0.10000000149011612.
double Tidy(float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4; }
Json Pair(Vec2 v) { return Json::array({Tidy(v.x), Tidy(v.y)}); }

// Clamped before scaling, so a channel of 1.2 answers 255 and not 306. Rounding is to the nearest
// step: 0.5 gives 127.5, which becomes 128.
Json Rgba8(const Color& c) {
    auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return Json::array({channel(c.r), channel(c.g), channel(c.b), channel(c.a)});
}

Json ComponentNames(const GameObject& o) {
    Json names = Json::array();
    for (const auto& c : o.Components()) {
        // A component that is no longer alive can still be in the object's list; it must not be
        // reported as present.
        if (c->IsAlive()) names.push_back(std::string(c->TypeName()));
    }
    return names;
}

// `path` must be the driver path of `o` itself, since each child's path is made by extending it on
// the way down. The recursion goes as deep as the scene does.
Json TreeOf(const GameObject& o, const std::string& path) {
    Json children = Json::array();
    o.ForEachChild(
        [&](const GameObject& child) { children.push_back(TreeOf(child, DriverPaths::ChildOf(path, child))); });
    return {{"name", o.Name()},
            {"path", path},
            {"active", o.ActiveSelf()},
            {"activeInHierarchy", o.ActiveInHierarchy()},
            {"components", ComponentNames(o)},
            {"children", std::move(children)}};
}

// Without `arg` the component and method names decide alone. With it, a binding must carry an
// argument of the same value: asking for 2 finds a binding authored with 2, but not one with 3 and
// not one without an argument. The small tolerance absorbs rounding in the authored number.
bool MatchesBinding(const std::vector<Binding>& bindings, const std::string& component, const std::string& method,
                    const std::optional<double>& arg) {
    for (const Binding& b : bindings) {
        if (b.component != component || b.method != method) continue;
        if (!arg || (b.arg && std::fabs(*b.arg - *arg) < 1e-9)) return true;
    }
    return false;
}

Json Ok() { return {{"ok", true}}; }

// There is no default branch, so a compiler can warn when a new level is added. INFO and any value
// outside the list share the final return.
const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::ERROR:
            return "error";
        case LogLevel::DEBUG:
            return "debug";
        case LogLevel::INFO:
            break;
    }
    return "info";
}

}  // namespace

// Info lines get an empty prefix and print as bare text.
const char* LinePrefix(LogLevel level) {
    return level == LogLevel::ERROR ? "error: " : level == LogLevel::DEBUG ? "debug: " : "";
}

namespace {}  // namespace

// `step` is the fixed length of one frame in seconds: at 60 fps it is 1/60, about 0.01667. Lines
// logged before the driver existed come in through `earlier`, so the first "log" command reports
// them too.
Driver::Driver(GameSession& s, Echo e, std::vector<LogLine> earlier)
    : session(s), echo(e), step(1.0 / s.GetOptions().fps), logLines(earlier.begin(), earlier.end()) {
    // The sink captures `this`, so the driver must stay at one address while the sink is set, and
    // the destructor has to remove it.
    Log::SetSink([this](const LogLine& line) {
        if (echo == Echo::STDERR && Log::Echoes(line.level)) {
            std::fprintf(stderr, "%s%s\n", LinePrefix(line.level), line.text.c_str());
        }
        // Kept whatever the echo setting says: a line that was not printed to stderr can still be
        // read with "log".
        logLines.push_back(line);
        if (logLines.size() > kMaxLogLines) {
            // The oldest line goes first. The 10,001st line pushes out the first one and raises
            // the count, which "log" later reports so that a tool knows of the gap.
            logLines.pop_front();
            ++droppedLines;
        }
    });
}

// Without this, a line logged after the driver is gone would call a lambda holding a dangling
// `this`.
Driver::~Driver() { Log::SetSink({}); }

// Gives one answer for each line, whether or not the line can be parsed. A compact dump holds no
// raw line break, since breaks inside strings are escaped, so an answer always fits on one line of
// output.
std::string Driver::Handle(std::string_view line) {
    // Has to come before the parse, which is the first step that builds nested values.
    if (NestsTooDeep(line)) {
        return Json{{"ok", false},
                    {"error", "the command nests deeper than " + std::to_string(kMaxNesting) + " levels"}}
            .dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    // With exceptions off, bad input yields a discarded value. That matters here because this call
    // lies outside the try block in Execute.
    Json command = Json::parse(line, nullptr, /*allow_exceptions=*/false);
    Json answer = command.is_discarded()
                      ? Json{{"ok", false}, {"error", "not a JSON line: " + std::string(line.substr(0, 200))}}
                      : Execute(command);
    // Log texts and object names come from the game and its files: never let a stray byte
    // turn an answer into an exception.
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The boundary where exceptions become answers. CommandError does not derive from std::exception,
// so it has its own catch; it is the tool's mistake and is not logged, while an exception from
// elsewhere is logged as well as answered.
Json Driver::Execute(const Json& command) {
    using Handler = Json (Driver::*)(const Json&);
    // Built once, on first use, and shared, because the entries are member pointers bound to a
    // driver only at the call. The map is ordered, so the list of known commands in the error
    // below comes out alphabetically. A new command needs an entry here to be reachable.
    static const std::map<std::string, Handler, std::less<>> handlers = {
        {"step", &Driver::Step},       {"find", &Driver::Find},     {"get", &Driver::Get},
        {"tree", &Driver::Tree},       {"click", &Driver::Click},   {"tap", &Driver::Tap},
        {"key", &Driver::Key},         {"invoke", &Driver::Invoke}, {"prefs", &Driver::Prefs},
        {"setpref", &Driver::SetPref}, {"log", &Driver::LogLines},  {"screenshot", &Driver::Screenshot},
        {"render", &Driver::Render},   {"stats", &Driver::Stats},   {"quit", &Driver::Quit},
        {"drag", &Driver::Drag},       {"wheel", &Driver::Wheel},   {"pick", &Driver::Pick},
        {"text", &Driver::Text},       {"sounds", &Driver::Sounds}, {"clock", &Driver::SetClock},
        {"pad", &Driver::Pad},         {"focus", &Driver::Focus},   {"mirror", &Driver::Mirror},
    };
    try {
        // Without this check an array or a bare number would be told only that "cmd" is missing.
        if (!command.is_object()) Fail("a command is a JSON object such as {\"cmd\":\"step\",\"frames\":1}");
        const std::string name = RequireString(command, "cmd");
        auto it = handlers.find(name);
        if (it == handlers.end()) {
            std::string known;
            for (const auto& [n, h] : handlers) known += (known.empty() ? "" : ", ") + n;
            Fail("unknown command " + Quoted(name) + "; known: " + known);
        }
        return (this->*(it->second))(command);
    } catch (const CommandError& e) {
        return {{"ok", false}, {"error", CutText(e.message, kMaxErrorBytes)}};
    } catch (const std::exception& e) {
        // Game code threw: say so, and keep serving; the world is still there to inspect.
        Log::Error(std::string("driver: command failed with an exception: ") + e.what());
        return {{"ok", false}, {"error", CutText(std::string("internal error: ") + e.what(), kMaxErrorBytes)}};
    }
}

// Returns 0 at the end of input or after "quit", and 1 when an answer cannot be written. The quit
// flag is tested before the next read, so the answer to "quit" itself still goes out. Each answer
// is flushed, because a tool waiting at the other end of a pipe would otherwise hang on a buffered
// line.
int Driver::Run(std::istream& in, std::FILE* out) {
    std::string line;
    while (!quit && std::getline(in, line)) {
        // getline strips only the line feed, so input with CRLF endings leaves a carriage return
        // behind.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A blank line is skipped without an answer; a tool that pairs answers with lines must not
        // count it.
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        std::string answer = Handle(line);
        answer.push_back('\n');
        // Nobody reads the answers any more: stop rather than play on blind.
        if (std::fwrite(answer.data(), 1, answer.size(), out) != answer.size() || std::fflush(out) != 0) return 1;
    }
    return 0;
}

// Made at the first command that draws and then kept, so its caches and counters carry over from
// one drawing command to the next. When creation fails nothing is stored, `error` has the reason,
// and the next call tries again. The driver keeps ownership of the returned renderer.
Renderer* Driver::EnsureRenderer(std::string& error) {
    if (!renderer) {
        const Options& o = session.GetOptions();
        renderer = Renderer::CreateHeadless(o.width, o.height, error);
    }
    return renderer.get();
}

// Looks the object up afresh for each command, so no reference is held while frames run and
// objects come and go. Ends the command when neither lookup finds anything.
GameObject& Driver::RequireObject(const Json& c) {
    const std::string path = RequireString(c, "path");
    // Indexed names first; a path the engine's own lookup understands ("..") still works.
    GameObject* o = DriverPaths::Find(session.GetWorld(), path);
    if (!o) o = session.GetWorld().Find(path);
    if (!o) Fail("no object at " + Quoted(path));
    return *o;
}

// Runs whole frames of the fixed length; with neither field it runs one. A count of 0 is allowed
// and just reports the time and the frame. If a frame throws, the frames before it have already
// been played.
Json Driver::Step(const Json& c) {
    const Json* seconds = Field(c, "seconds");
    const Json* frames = Field(c, "frames");
    if (seconds && frames) Fail("give \"seconds\" or \"frames\", not both");
    long long count = 1;
    if (seconds) {
        const double s = RequireNumber(c, "seconds");
        if (s < 0) Fail("\"seconds\" must be >= 0");
        // Rounds up, so at least the time asked for passes: at 60 fps, 0.11 s is 6.6 frames and
        // becomes 7. The small allowance keeps a division that lands a hair above a whole number,
        // such as 6.000000000000001, at 6 instead of 7.
        const double n = std::ceil(s / step - 1e-6);
        // Compared as a double first, because converting a double too large for long long is
        // undefined. One frame over the limit stands for "too many" and is refused below. For 0
        // seconds the ceiling is not above zero, and max makes it 0 frames.
        count = n > static_cast<double>(kMaxStepFrames) ? kMaxStepFrames + 1 : static_cast<long long>(std::max(0.0, n));
    } else if (frames) {
        if (!frames->is_number_integer()) Fail("\"frames\" must be a whole number, got " + Shown(*frames));
        // A value above the range of long long, such as 9223372036854775808, would turn negative
        // in the conversion below and get the wrong message. It is caught here while still
        // unsigned.
        if (frames->is_number_unsigned() && frames->get<std::uint64_t>() > static_cast<std::uint64_t>(kMaxStepFrames)) {
            count = kMaxStepFrames + 1;
        } else {
            count = frames->get<long long>();
        }
        if (count < 0) Fail("\"frames\" must be >= 0");
    }
    // One check serves both ways of asking, since each of them maps an oversized request to a
    // count over the limit.
    if (count > kMaxStepFrames) {
        Fail("at most " + std::to_string(kMaxStepFrames) + " frames per step; split longer runs into several steps");
    }
    World& world = session.GetWorld();
    for (long long i = 0; i < count; ++i) world.Tick(step);
    // Nine decimals hide the error that adding up frame lengths leaves: 0.30000000000000004
    // answers 0.3.
    return {
        {"ok", true}, {"time", std::round(world.Time().unscaledTime * 1e9) / 1e9}, {"frame", world.Time().frameCount}};
}

// Finding nothing is not an error: the answer is then an empty list. Only a malformed question or
// an unknown component type fails.
Json Driver::Find(const Json& c) {
    const auto component = OptionalString(c, "component");
    const auto name = OptionalString(c, "name");
    const auto binding = OptionalString(c, "binding");
    if ((component ? 1 : 0) + (name ? 1 : 0) + (binding ? 1 : 0) != 1) {
        Fail("find needs exactly one of \"component\", \"name\" or \"binding\"");
    }
    std::function<bool(GameObject&)> matches;
    if (component) {
        // Tells a mistyped type name apart from a type that no object carries at the moment.
        if (!TypeRegistry::Get().Find(*component)) Fail("unknown component type " + Quoted(*component));
        matches = [&](GameObject& o) { return TypeRegistry::Get().FindOn(o, *component) != nullptr; };
    } else if (name) {
        matches = [&](GameObject& o) { return o.Name() == *name; };
    } else {
        // Splits at the last dot, so "A.B.Go" means method Go of "A.B". A dot at either end leaves
        // one half empty and is refused.
        const auto dot = binding->rfind('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == binding->size()) {
            Fail("\"binding\" expects \"Component.Method\", got " + Quoted(*binding));
        }
        std::string type = binding->substr(0, dot), method = binding->substr(dot + 1);
        std::optional<double> arg = OptionalArg(c);
        // Captures copies because these three locals end with this block, while the lambda runs
        // further down. The two lambdas above may capture by reference, since what they use lives
        // until the function returns.
        matches = [type, method, arg](GameObject& o) {
            const Button* button = o.GetComponent<Button>();
            const PointerClickTrigger* trigger = o.GetComponent<PointerClickTrigger>();
            return (button && MatchesBinding(button->onClick, type, method, arg)) ||
                   (trigger && MatchesBinding(trigger->onClick, type, method, arg));
        };
    }
    Json paths = Json::array();
    session.GetWorld().ForEachObject([&](GameObject& o) {
        if (matches(o)) paths.push_back(DriverPaths::Of(o));
    });
    return {{"ok", true}, {"paths", std::move(paths)}};
}

// The keys "text", "color", "interactable", "pressed" and "sprite" appear only when the object has
// something to fill them, so a tool has to test for the key. With both an Image and a TextLabel,
// the colour is the image's and the text is the label's.
Json Driver::Get(const Json& c) {
    GameObject& o = RequireObject(c);
    Json a = Ok();
    a["active"] = o.ActiveSelf();
    a["activeInHierarchy"] = o.ActiveInHierarchy();
    a["alpha"] = Tidy(OpacityGroup::EffectiveAlpha(o));
    const Rect r = LayoutRect::CanvasBounds(o);
    a["rect"] = Json::array({Tidy(r.x), Tidy(r.y), Tidy(r.w), Tidy(r.h)});
    // The space "rect" and "tap" are in: 1080 wide, 1920 tall or taller on a tall --size.
    a["canvas"] = Pair(session.GetWorld().CanvasSize());
    // An object without a layout rectangle fills its parent: answer what that means.
    LayoutRect filling;
    filling.Stretch();
    const LayoutRect* rect = o.GetComponent<LayoutRect>();
    const LayoutRect& l = rect ? *rect : filling;
    a["anchorMin"] = Pair(l.anchorMin);
    a["anchorMax"] = Pair(l.anchorMax);
    a["pos"] = Pair(l.anchoredPosition);
    a["size"] = Pair(l.sizeDelta);
    a["pivot"] = Pair(l.pivot);
    a["scale"] = Pair(l.scale);
    a["rotation"] = Tidy(l.rotation);
    a["components"] = ComponentNames(o);
    const Image* image = o.GetComponent<Image>();
    const TextLabel* label = o.GetComponent<TextLabel>();
    if (label) a["text"] = label->text;
    if (image)
        a["color"] = Rgba8(image->color);
    else if (label)
        a["color"] = Rgba8(label->color);
    if (const Button* button = o.GetComponent<Button>()) {
        a["interactable"] = button->IsInteractable();
        a["pressed"] = button->pressed;
    }
    if (image && !image->sprite.empty()) a["sprite"] = image->sprite;
    return a;
}

Json Driver::Tree(const Json& c) {
    if (!Field(c, "path")) {
        // The whole scene: a nameless node over the root objects.
        Json roots = Json::array();
        // A root has no parent path to extend, so its path is worked out from the object;
        // everything below it follows from that.
        for (GameObject* root : session.GetWorld().Roots()) roots.push_back(TreeOf(*root, DriverPaths::Of(*root)));
        return {{"ok", true},
                {"tree",
                 {{"name", ""},
                  {"path", "/"},
                  {"active", true},
                  {"activeInHierarchy", true},
                  {"components", Json::array()},
                  {"children", std::move(roots)}}}};
    }
    GameObject& o = RequireObject(c);
    return {{"ok", true}, {"tree", TreeOf(o, DriverPaths::Of(o))}};
}

// The input router names objects by their plain names; an answer names them as the driver's
// paths do, with the place among same-named siblings, so the object named is the one meant.
std::string Driver::ExactPath(GameObject& clicked, const std::string& reason) {
    // These two texts must match the wording of the router's reasons. If the wording changes,
    // neither branch applies and the reason is passed on as it came.
    static constexpr std::string_view kCovered = "covered by ";
    static constexpr std::string_view kScrolled = "scrolled out of view in ";
    if (reason.starts_with(kCovered)) {
        // The reason holds only a name, so the hit test is repeated at the object's centre to get
        // the covering object itself.
        const Vec2 centre = LayoutRect::CanvasBounds(clicked).Center();
        if (GameObject* hit = session.Input().HitTest(centre)) return std::string(kCovered) + DriverPaths::Of(*hit);
    } else if (reason.starts_with(kScrolled)) {
        const std::string_view named = std::string_view(reason).substr(kScrolled.size());
        // Climbs from the object's parent and takes the nearest ancestor whose plain path equals
        // the one in the reason.
        for (GameObject* up = clicked.Parent(); up; up = up->Parent()) {
            if (up->Path() == named) return std::string(kScrolled) + DriverPaths::Of(*up);
        }
    }
    return reason;
}

// Aims at an object by its path, and a refusal by the router is an error. Tap aims at a point
// instead and answers "ok" even when nothing is there.
Json Driver::Click(const Json& c) {
    GameObject& o = RequireObject(c);
    std::string reason;
    if (!session.Input().Click(o, reason)) Fail("cannot click \"" + DriverPaths::Of(o) + "\": " + ExactPath(o, reason));
    return Ok();
}

Json Driver::Tap(const Json& c) {
    const Vec2 p{static_cast<float>(RequireNumber(c, "x")), static_cast<float>(RequireNumber(c, "y"))};
    InputRouter& input = session.Input();
    GameObject* hit = input.HitTest(p);
    // The hit object's path is written down before the events are processed, because the tap may
    // destroy or move that object, and `hit` must not be used afterwards.
    Json answer = {{"ok", true}, {"hit", hit ? Json(DriverPaths::Of(*hit)) : Json(nullptr)}};
    // Down and up are queued together and processed in one call, so no frame passes between them.
    input.Queue({InputEvent::Kind::POINTER_DOWN, p, 0, {}});
    input.Queue({InputEvent::Kind::POINTER_UP, p, 0, {}});
    input.Process();
    return answer;
}

Json Driver::Drag(const Json& c) {
    const Vec2 from{static_cast<float>(RequireNumber(c, "x")), static_cast<float>(RequireNumber(c, "y"))};
    const Vec2 to{static_cast<float>(RequireNumber(c, "toX")), static_cast<float>(RequireNumber(c, "toY"))};
    InputRouter& input = session.Input();
    input.Queue({InputEvent::Kind::POINTER_DOWN, from, 0, {}});
    // Starts at 1 because the press already stands at `from`; the last move has t = 1 and reaches
    // `to` before the release. A drag from y 800 to y 0 moves through 700, 600 and so on down to
    // 0.
    for (int i = 1; i <= kDragMoves; ++i) {
        const float t = static_cast<float>(i) / kDragMoves;
        input.Queue({InputEvent::Kind::POINTER_MOVE, from + (to - from) * t, 0, {}});
    }
    input.Queue({InputEvent::Kind::POINTER_UP, to, 0, {}});
    input.Process();
    return Ok();
}

Json Driver::Wheel(const Json& c) {
    const Vec2 p{static_cast<float>(RequireNumber(c, "x")), static_cast<float>(RequireNumber(c, "y"))};
    const float notches = static_cast<float>(RequireNumber(c, "notches"));
    InputRouter& input = session.Input();
    // The notch count travels in the field that pointer events leave at 0.
    input.Queue({InputEvent::Kind::WHEEL, p, notches, {}});
    input.Process();
    return Ok();
}

Json Driver::Key(const Json& c) {
    std::string key = RequireString(c, "key");
    if (key.empty()) Fail("\"key\" is empty");
    // Both spellings of the escape key stand for "back"; any other name goes to the router
    // unchanged, and "handled" tells whether something took it.
    if (key == "escape" || key == "Escape") key = "back";
    return {{"ok", true}, {"handled", session.Input().PressKey(key)}};
}

Json Driver::Pad(const Json& c) {
    // A controller's buttons, as SdlInput turns them into keys.
    static const std::map<std::string, const char*, std::less<>> keys = {
        {"a", "enter"}, {"b", "back"}, {"up", "up"}, {"down", "down"}, {"left", "left"}, {"right", "right"},
    };
    const std::string button = RequireString(c, "button");
    auto it = keys.find(button);
    if (it == keys.end()) Fail("unknown pad button \"" + button + "\"; known: a, b, up, down, left, right");
    const bool handled = session.Input().PressKey(it->second, /*fromPad=*/true);
    // Read after the press, so the answer shows where the press left the focus; it is null when
    // nothing has it.
    GameObject* focused = session.Input().Focus().Focused();
    return {{"ok", true}, {"handled", handled}, {"focus", focused ? Json(DriverPaths::Of(*focused)) : Json(nullptr)}};
}

// Changes nothing itself. The paths are written as the other commands expect them, so a target can
// be passed straight to "click" or "get".
Json Driver::Focus(const Json&) {
    FocusNavigator& focus = session.Input().Focus();
    Json targets = Json::array();
    for (GameObject* target : focus.Targets()) targets.push_back(DriverPaths::Of(*target));
    GameObject* focused = focus.Focused();
    return {{"ok", true},
            {"path", focused ? Json(DriverPaths::Of(*focused)) : Json(nullptr)},
            {"ring", focus.RingShown()},
            {"targets", targets}};
}

Json Driver::Mirror(const Json& c) {
    ScreenMirror mirror(session.Input());
    if (c.contains("press")) {
        std::string error;
        // Pressing comes first, so the items in the answer describe the screen as the press left
        // it.
        if (!mirror.Press(RequireString(c, "press"), error)) Fail(error);
    }
    // The mirror gives its items as JSON text; parsing it again nests them as real values instead
    // of one long escaped string.
    return {{"ok", true},
            {"items", Json::parse(ScreenMirror::ToJson(mirror.Describe()))},
            {"announced", Announcer::Since(announced)}};
}

// Calls a bindable method straight through the type registry. No hit test or click is involved
// here, so it does not show that a player could reach the same action.
Json Driver::Invoke(const Json& c) {
    GameObject& o = RequireObject(c);
    const std::string type = RequireString(c, "component");
    const std::string method = RequireString(c, "method");
    const std::optional<double> arg = OptionalArg(c);
    TypeRegistry& registry = TypeRegistry::Get();
    if (!registry.Find(type)) Fail("unknown component type " + Quoted(type));
    Component* component = registry.FindOn(o, type);
    if (!component) Fail("\"" + DriverPaths::Of(o) + "\" has no " + type);
    // Methods are looked up under the found component's own type name, not under the name in the
    // command.
    const TypeInfo* info = registry.Find(component->TypeName());
    if (!info || !info->FindMethod(method)) Fail(type + " has no bindable method " + Quoted(method));
    std::string error;
    if (!registry.Invoke(*component, method, arg, error)) Fail(error);
    return Ok();
}

Json Driver::Prefs(const Json&) {
    Json values = Json::object();
    for (const PreferenceEntry& e : Prefs::Store().All()) {
        std::visit(
            [&](const auto& v) {
                // Widened without Tidy, so the answer is exactly what is stored: 0.1f reads as
                // 0.10000000149011612.
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>)
                    values[e.key] = static_cast<double>(v);
                else
                    values[e.key] = v;
            },
            e.value);
    }
    return {{"ok", true}, {"prefs", std::move(values)}};
}

// {"cmd":"clock","unix":T} sets the wall clock to T seconds since 1970 (UTC) and keeps it there;
// {"cmd":"clock","system":true} returns to the system clock; {"cmd":"clock"} only reads it.
Json Driver::SetClock(const Json& c) {
    const Json* system = Field(c, "system");
    const Json* unixTime = Field(c, "unix");
    if (system && unixTime) Fail("clock takes \"unix\" or \"system\", not both");
    if (system) {
        // False is refused, because it would not say which other clock to use.
        if (!system->is_boolean() || !system->get<bool>()) Fail("\"system\" must be true");
        WallClock::UseSystem();
    } else if (unixTime) {
        const double v = RequireNumber(c, "unix");
        if (v < 0.0 || v > 253402300799.0) {
            Fail("\"unix\" must lie between 0 and 253402300799 (the year 9999), got " + unixTime->dump());
        }
        // The range check above makes this conversion fit; a fraction of a second is dropped, so
        // 12.9 sets 12.
        WallClock::Set(static_cast<std::int64_t>(v));
    }
    // Read back after any change, so all three forms answer with the clock now in force.
    const std::int64_t now = WallClock::Get().Now();
    return {{"ok", true}, {"unix", now}, {"day", WallClock::LocalDay(now)}};
}

Json Driver::SetPref(const Json& c) {
    const std::string key = RequireString(c, "key");
    if (key.empty()) Fail("\"key\" is empty");
    const Json* i = Field(c, "int");
    const Json* f = Field(c, "float");
    const Json* s = Field(c, "string");
    if ((i ? 1 : 0) + (f ? 1 : 0) + (s ? 1 : 0) != 1)
        Fail("setpref needs exactly one of \"int\", \"float\" or \"string\"");
    PreferenceStore& store = Prefs::Store();
    bool written = false;
    if (i) {
        if (!i->is_number_integer()) Fail("\"int\" must be a whole number, got " + Shown(*i));
        // The sign is looked at first because a large unsigned value would wrap when read as
        // signed: 18446744073709551615 would turn into -1 and seem to fit. 2147483647 passes and
        // 2147483648 does not.
        const bool fits =
            i->is_number_unsigned()
                ? i->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                : i->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                      i->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
        if (!fits) Fail("\"int\" does not fit in 32 bits: " + Shown(*i));
        written = store.SetInt(key, static_cast<std::int32_t>(i->get<std::int64_t>()));
    } else if (f) {
        const double v = RequireNumber(c, "float");
        // Narrowed to the float the store holds, so "prefs" may show a slightly different number
        // from the one sent.
        written = store.SetFloat(key, static_cast<float>(v));
    } else {
        written = store.SetString(key, RequireString(c, "string"));
    }
    // The game holds the value either way; "saved" says whether it reached the disk yet, which it
    // never does in the memory that stands in for a save that could not be used.
    const bool fallback = store.IsInMemory() && !store.Health().cannotSave.empty();
    // A store in memory whose cannotSave is empty does not count as a fallback, so its writes are
    // reported as saved.
    return {{"ok", true}, {"saved", written && !fallback}};
}

Json Driver::LogLines(const Json&) {
    Json lines = Json::array();
    for (const LogLine& l : logLines) {
        lines.push_back({{"level", LevelName(l.level)}, {"text", l.text}});
    }
    Json answer = {{"ok", true}, {"lines", std::move(lines)}};
    if (droppedLines > 0) answer["dropped"] = droppedLines;
    // Cleared once copied, so each "log" gives only what came since the one before, and "dropped"
    // counts from the same moment.
    logLines.clear();
    droppedLines = 0;
    return answer;
}

Json Driver::Screenshot(const Json& c) {
    const std::string file = RequireString(c, "file");
    std::string error;
    Renderer* r = EnsureRenderer(error);
    if (!r) Fail("no off-screen renderer: " + error);
    // Draws the world as it stands, without a tick; a change that needs a frame to show must be
    // stepped first.
    r->Render(session.GetWorld());
    if (!r->SaveScreenshot(file, error)) {
        // The renderer's reason names the file again: as short as in the rest of the message.
        for (std::size_t at = error.find(file); !file.empty() && at != std::string::npos; at = error.find(file, at + 1))
            error.replace(at, file.size(), CutText(file, kQuotedBytes));
        Fail("cannot write " + Quoted(file) + ": " + error);
    }
    return {{"ok", true}, {"file", file}};
}

// Draws without writing a file, so a tool can read the drawing counters for the current state of
// the world.
Json Driver::Render(const Json&) {
    std::string error;
    Renderer* r = EnsureRenderer(error);
    if (!r) Fail("no off-screen renderer: " + error);
    r->Render(session.GetWorld());
    const RenderStats s = r->Stats();
    return {{"ok", true},
            {"textsRasterized", s.textsRasterized},
            {"cachedTexts", s.cachedTexts},
            {"cachedSprites", s.cachedSprites},
            {"drawnObjects", s.drawnObjects},
            {"layersRasterized", s.layersRasterized}};
}

Json Driver::Stats(const Json&) {
    World& world = session.GetWorld();
    std::size_t objects = 0;
    world.ForEachObject([&](GameObject&) { ++objects; });
    Json answer = {{"ok", true},
                   {"liveObjects", Object::LiveCount()},
                   {"sceneObjects", objects},
                   {"tweens", session.GetWorld().Tweens().ActiveCount()},
                   {"time", std::round(world.Time().unscaledTime * 1e9) / 1e9},
                   {"frame", world.Time().frameCount}};
    // Asks only a renderer that already exists, so reading the stats never creates one. The two
    // cache counts are missing until a "render" or "screenshot" has made it.
    if (renderer) {
        const RenderStats s = renderer->Stats();
        answer["cachedTexts"] = s.cachedTexts;
        answer["cachedSprites"] = s.cachedSprites;
    }
    return answer;
}

// Only raises the flag; Run writes this answer and then leaves its loop.
Json Driver::Quit(const Json&) {
    quit = true;
    return Ok();
}

Json Driver::Pick(const Json& c) {
    ScriptedPicker* picker = ScriptedPicker::Installed();
    if (!picker) Fail("the file picker is not scripted in this run");
    const auto file = OptionalString(c, "file");
    const Json* cancel = Field(c, "cancel");
    if (cancel && !cancel->is_boolean()) Fail("\"cancel\" must be a bool, got " + TypeOf(*cancel));
    const bool cancels = cancel && cancel->get<bool>();
    // Equal means both were given or neither was. "cancel": false counts as not given, so it needs
    // a "file" beside it.
    if (file.has_value() == cancels) Fail("pick needs either \"file\" or \"cancel\": true");
    if (file && file->empty()) Fail("\"file\" is empty");
    // Read before answering, since the answer may end the wait. False tells the tool that no pick
    // was pending when the command came.
    const bool waiting = picker->Busy();
    if (file)
        picker->AnswerWith(*file);
    else
        picker->AnswerCancel();
    return {{"ok", true}, {"waiting", waiting}};
}

// Types into the entry that has the focus, so a tool has to focus one first. The text and caret in
// the answer are read after the insertion and show what the entry really holds.
Json Driver::Text(const Json& c) {
    const std::string text = RequireString(c, "text");
    TextEntry* entry = TextEntry::Focused();
    if (!entry) Fail("no text entry has the focus");
    entry->InsertText(text);
    return {{"ok", true}, {"path", DriverPaths::Of(entry->Owner())}, {"text", entry->text}, {"caret", entry->Caret()}};
}

Json Driver::Sounds(const Json&) {
    Json played = Json::array();
    for (const PlayedSound& s : AudioDevice::History()) {
        played.push_back({{"clip", s.clip}, {"loop", s.loop}, {"muted", s.muted}});
    }
    // Emptied after reading, so each "sounds" lists only what was played since the last one.
    AudioDevice::ClearHistory();
    return {{"ok", true}, {"sounds", std::move(played)}};
}

}  // namespace qd
