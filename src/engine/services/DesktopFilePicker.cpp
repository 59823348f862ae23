#include "engine/services/DesktopFilePicker.h"

// Types and prototypes only: the library itself is opened at the first pick that asks the portal.
#include <libportal/portal.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/SharedLibrary.h"

extern char** environ;

namespace qd {
namespace {

namespace fs = std::filesystem;

// A path is a line of text; a chooser writing more than this is not answering a file pick.
constexpr std::size_t kMaxToolOutput = 64 * 1024;
// The portal is asked whether it is there before it is asked for a chooser; a bus that does not
// answer within this is taken as no portal.
constexpr int kPortalProbeMs = 3000;
// GLib dispatches at most this many sources per frame, so a flood of bus traffic cannot stall one.
constexpr int kMaxIterationsPerPump = 64;

// The text the caller receives with UNAVAILABLE; the exact cause goes to the log only.
const char* const kNoChooser = "No file chooser is available (install xdg-desktop-portal, zenity or kdialog)";

// Returns a full path because posix_spawn, unlike posix_spawnp, does not search PATH. With
// "/usr/bin::/bin" it tries /usr/bin, skips the empty entry, then tries /bin; the first executable
// match wins.
std::optional<fs::path> FindExecutable(const char* name) {
    const char* path = std::getenv("PATH");
    if (!path || !*path) return std::nullopt;
    std::string_view rest(path);
    while (!rest.empty()) {
        std::size_t colon = rest.find(':');
        std::string_view dir = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        if (dir.empty()) continue;  // an empty entry means the working folder: never trusted
        fs::path candidate = fs::path(dir) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

/// The MIME types of a request's comma-separated list ("image/png,image/jpeg").
std::vector<std::string> MimeTypesOf(const std::string& list) {
    std::vector<std::string> types;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        if (comma > start) types.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return types;
}

/// The patterns a chooser filters by for MIME types it may not know by name.
std::string PatternsFor(const std::string& mimeTypes) {
    std::string patterns;
    for (const std::string& type : MimeTypesOf(mimeTypes)) {
        const char* more = type == "image/png"    ? "*.png *.PNG"
                           : type == "image/jpeg" ? "*.jpg *.jpeg *.JPG *.JPEG"
                                                  : "*";
        patterns += (patterns.empty() ? "" : " ") + std::string(more);
    }
    return patterns.empty() ? "*" : patterns;
}

// Each function is bound as the header declares it, so a call through a wrong prototype does not
// compile. The members drop the g_ prefix: GLib may define some names as function-like macros.
#define QD_PORTAL_FUNCTIONS(X)                                    \
    X(g_bus_get, bus_get)                                         \
    X(g_bus_get_finish, bus_get_finish)                           \
    X(g_dbus_connection_call, dbus_connection_call)               \
    X(g_dbus_connection_call_finish, dbus_connection_call_finish) \
    X(g_cancellable_new, cancellable_new)                         \
    X(g_cancellable_cancel, cancellable_cancel)                   \
    X(g_object_unref, object_unref)                               \
    X(g_error_free, error_free)                                   \
    X(g_error_matches, error_matches)                             \
    X(g_io_error_quark, io_error_quark)                           \
    X(g_variant_unref, variant_unref)                             \
    X(g_variant_lookup, variant_lookup)                           \
    X(g_variant_builder_init, variant_builder_init)               \
    X(g_variant_builder_add, variant_builder_add)                 \
    X(g_variant_builder_end, variant_builder_end)                 \
    X(g_filename_from_uri, filename_from_uri)                     \
    X(g_free, free)                                               \
    X(g_main_context_iteration, main_context_iteration)           \
    X(xdp_portal_new, portal_new)                                 \
    X(xdp_portal_open_file, portal_open_file)                     \
    X(xdp_portal_open_file_finish, portal_open_file_finish)

/// libportal and the GLib it brings, reached through the library opened at the first portal pick:
/// linked, they would be loaded by every run, headless ones included.
struct PortalApi {
#define QD_PORTAL_MEMBER(symbol, member) decltype(&::symbol) member = nullptr;
    QD_PORTAL_FUNCTIONS(QD_PORTAL_MEMBER)
#undef QD_PORTAL_MEMBER

    SharedLibrary library;

    explicit PortalApi(const char* file) : library(file) {
#define QD_PORTAL_BIND(symbol, member) library.Bind(member, #symbol);
        QD_PORTAL_FUNCTIONS(QD_PORTAL_BIND)
#undef QD_PORTAL_BIND
    }
};

#undef QD_PORTAL_FUNCTIONS

/// The portal's functions from `file`, opened once per process; null when they cannot all be had
/// (logged each time: a pick is rare, and the reason belongs next to the chooser used instead).
const PortalApi* LoadPortal(const std::string& file) {
    static std::map<std::string, std::unique_ptr<PortalApi>> opened;
    std::unique_ptr<PortalApi>& api = opened[file];
    if (!api) api = std::make_unique<PortalApi>(file.c_str());
    if (api->library.Usable()) return api.get();
    Log::Info("FilePicker: the desktop portal's library cannot be used (" + api->library.Problem() +
              "); trying zenity or kdialog");
    return nullptr;
}

// A cheap test that connects to nothing: either the address variable is set, or the usual socket
// exists, such as /run/user/1000/bus. A true result can still end in OnBus with an error. The
// error_code overload keeps a file system failure from throwing.
bool SessionBusReachable() {
    // Without an address GIO would try to autolaunch a bus (an X11 helper process): not for a game.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    std::error_code ec;
    return fs::exists(fs::path(runtime) / "bus", ec);
}

}  // namespace

struct DesktopFilePicker::State {
    Done done;
    PickRequest request;
    std::optional<PickResult> ready;  // delivered at the next Pump, never inside Pick
    // Callbacks of picks made while another was open; the next Pump answers them with a default
    // result.
    std::vector<Done> refused;

    // The portal's part.
    std::string portalLibrary;
    const PortalApi* api = nullptr;  // set before any of the portal's objects below
    // The portal's part.
    GCancellable* cancellable = nullptr;
    // Kept after the first pick, so that later picks go straight to the ping.
    GDBusConnection* bus = nullptr;
    XdpPortal* portal = nullptr;
    // True from the start of the bus or ping call until Finish or StartTool; Pump runs GLib's
    // context only while it is set.
    bool waitingOnGlib = false;

    // A chooser process.
    pid_t child = -1;
    // The read end of the chooser's standard output, or -1 when no chooser runs.
    int pipe = -1;
    std::string output;
    std::string tool;

    ~State() {
        if (cancellable) {
            api->cancellable_cancel(cancellable);
            api->object_unref(cancellable);
        }
        if (portal) api->object_unref(portal);
        if (bus) api->object_unref(bus);
        EndChild();
    }

    // Closes the pipe, asks the process to end and then waits for it, so that it does not stay
    // behind as a zombie. Does nothing when no chooser runs.
    void EndChild() {
        if (pipe >= 0) close(pipe);
        pipe = -1;
        if (child > 0) {
            kill(child, SIGTERM);
            int status = 0;
            waitpid(child, &status, 0);
        }
        child = -1;
    }

    // Stores the outcome without calling the caller back; `done` stays set, so the picker is still
    // busy until Pump delivers.
    void Finish(PickResult result) {
        waitingOnGlib = false;
        ready = std::move(result);
    }

    void Unavailable(std::string logLine) {
        Log::Error("FilePicker: " + logLine);
        Finish({PickResult::Kind::UNAVAILABLE, {}, kNoChooser});
    }

    void StartTool() {
        waitingOnGlib = false;
        std::vector<std::string> args;
        if (auto zenity = FindExecutable("zenity")) {
            tool = zenity->string();
            args = {tool, "--file-selection", "--title=" + request.title,
                    "--file-filter=" + request.mimeType + " | " + PatternsFor(request.mimeType)};
        } else if (auto kdialog = FindExecutable("kdialog")) {
            tool = kdialog->string();
            const char* home = std::getenv("HOME");
            std::string types;
            for (const std::string& type : MimeTypesOf(request.mimeType)) types += (types.empty() ? "" : " ") + type;
            args = {tool, "--title", request.title, "--getopenfilename", home && *home ? home : "/", types};
        } else {
            Unavailable("no desktop portal, zenity or kdialog to choose a file with");
            return;
        }
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            Unavailable(std::string("cannot start ") + tool + ": " + std::strerror(errno));
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        int rc = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            Unavailable("cannot start " + tool + ": " + std::strerror(rc));
            return;
        }
        fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
        child = pid;
        pipe = fds[0];
        output.clear();
    }

    // Called by each Pump while a chooser runs: drains the pipe, then checks for an exit without
    // waiting. The result is judged only after the process has ended, since the path may arrive in
    // pieces.
    void PumpChild() {
        char buffer[4096];
        for (;;) {
            ssize_t n = read(pipe, buffer, sizeof buffer);
            if (n > 0) {
                // Past the limit the data is still read but thrown away, so the tool does not
                // block on a full pipe; the size check below then refuses the answer.
                if (output.size() < kMaxToolOutput) output.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            break;  // nothing more for now (EAGAIN) or the end of the output
        }
        int status = 0;
        pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == 0) return;
        // Whatever was written just before the exit is still in the pipe.
        for (ssize_t n; (n = read(pipe, buffer, sizeof buffer)) > 0;) {
            if (output.size() < kMaxToolOutput) output.append(buffer, static_cast<std::size_t>(n));
        }
        close(pipe);
        pipe = -1;
        // The process has been reaped and its number may be reused, so EndChild must not signal it
        // later.
        child = -1;
        while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
        // A process ended by a signal has no exit code; it gets -1 and takes the error branch.
        const bool exited = ended > 0 && WIFEXITED(status);
        const int code = exited ? WEXITSTATUS(status) : -1;
        // A path counts only as one complete line. After trimming, "/tmp/a.png" with its line end
        // passes, while two lines, empty output or output at the limit do not.
        if (code == 0 && !output.empty() && output.size() < kMaxToolOutput && output.find('\n') == std::string::npos) {
            Finish({PickResult::Kind::PICKED, fs::path(output), {}});
        } else if (code == 1) {
            // Exit code 1 is taken as a dismissed dialog, so nothing is logged.
            Finish({});
        } else {
            Log::Error("FilePicker: " + tool + " ended with status " + std::to_string(code) + "; nothing picked");
            Finish({});
        }
    }
};

namespace {

// Named apart from other files' helpers: the fuzz build compiles sources sixteen to a unit.
using PickerState = DesktopFilePicker::State;

/// GLib callbacks carry a weak handle: a reply arriving after the picker is gone finds nothing.
/// It also carries the functions, which outlive any picker.
struct Token {
    std::weak_ptr<PickerState> state;
    const PortalApi* api;
};

std::shared_ptr<PickerState> Take(gpointer data, const PortalApi*& api) {
    auto* token = static_cast<Token*>(data);
    std::shared_ptr<PickerState> state = token->state.lock();
    api = token->api;
    delete token;
    return state;
}

void OnOpened(GObject* source, GAsyncResult* result, gpointer data) {
    const PortalApi* api = nullptr;
    std::shared_ptr<PickerState> state = Take(data, api);
    GError* error = nullptr;
    // XDP_PORTAL() would check the type through GObject's registry: the source is the portal the
    // request was made on.
    GVariant* reply = api->portal_open_file_finish(reinterpret_cast<XdpPortal*>(source), result, &error);
    if (!state) {
        if (error) api->error_free(error);
        if (reply) api->variant_unref(reply);
        return;
    }
    if (!reply) {
        if (api->error_matches(error, api->io_error_quark(), G_IO_ERROR_CANCELLED)) {
            state->Finish({});
        } else {
            Log::Info(std::string("FilePicker: the portal's chooser failed (") +
                      (error ? error->message : "no reason") + "); trying another chooser");
            state->StartTool();
        }
        if (error) api->error_free(error);
        return;
    }
    PickResult picked;
    const gchar** uris = nullptr;
    if (api->variant_lookup(reply, "uris", "^a&s", &uris) && uris && uris[0]) {
        gchar* file = api->filename_from_uri(uris[0], nullptr, nullptr);
        if (file) {
            picked = {PickResult::Kind::PICKED, fs::path(file), {}};
            api->free(file);
        } else {
            Log::Error(std::string("FilePicker: the portal chose \"") + uris[0] + "\", which is not a local file");
        }
    }
    api->free(uris);
    api->variant_unref(reply);
    state->Finish(std::move(picked));
}

void OnPing(GObject* source, GAsyncResult* result, gpointer data) {
    const PortalApi* api = nullptr;
    std::shared_ptr<PickerState> state = Take(data, api);
    GError* error = nullptr;
    GVariant* reply = api->dbus_connection_call_finish(reinterpret_cast<GDBusConnection*>(source), result, &error);
    if (reply) api->variant_unref(reply);
    if (!state) {
        if (error) api->error_free(error);
        return;
    }
    if (error) {
        Log::Info(std::string("FilePicker: no desktop portal (") + error->message + ")");
        api->error_free(error);
        state->StartTool();
        return;
    }
    if (!state->portal) state->portal = api->portal_new();
    // (label, [(0 = glob, pattern), (1 = MIME type, type)]) as the portal's filters want them.
    GVariantBuilder patterns;
    api->variant_builder_init(&patterns, reinterpret_cast<const GVariantType*>("a(us)"));
    for (const std::string& type : MimeTypesOf(state->request.mimeType)) {
        api->variant_builder_add(&patterns, "(us)", 1u, type.c_str());
    }
    GVariantBuilder filters;
    api->variant_builder_init(&filters, reinterpret_cast<const GVariantType*>("a(sa(us))"));
    api->variant_builder_add(&filters, "(sa(us))", state->request.mimeType.c_str(), &patterns);
    api->portal_open_file(state->portal, nullptr, state->request.title.c_str(), api->variant_builder_end(&filters),
                          nullptr, nullptr, XDP_OPEN_FILE_FLAG_NONE, state->cancellable, OnOpened,
                          new Token{state, api});
}

void OnBus(GObject*, GAsyncResult* result, gpointer data) {
    const PortalApi* api = nullptr;
    std::shared_ptr<PickerState> state = Take(data, api);
    GError* error = nullptr;
    GDBusConnection* bus = api->bus_get_finish(result, &error);
    if (!state) {
        if (bus) api->object_unref(bus);
        if (error) api->error_free(error);
        return;
    }
    if (!bus) {
        Log::Info(std::string("FilePicker: no session bus (") + (error ? error->message : "no reason") + ")");
        if (error) api->error_free(error);
        state->StartTool();
        return;
    }
    if (state->bus) api->object_unref(state->bus);
    state->bus = bus;
    api->dbus_connection_call(bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                              "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE,
                              kPortalProbeMs, state->cancellable, OnPing, new Token{state, api});
}

}  // namespace

DesktopFilePicker::DesktopFilePicker(std::string portalLibrary) : state(std::make_shared<State>()) {
    state->portalLibrary = std::move(portalLibrary);
}

DesktopFilePicker::~DesktopFilePicker() = default;

// Stays true while a finished result waits for Pump, and turns false just before the callback
// runs.
bool DesktopFilePicker::Busy() const { return static_cast<bool>(state->done); }

void DesktopFilePicker::Pick(const PickRequest& request, Done done) {
    if (!done) return;
    if (state->done) {
        Log::Error("FilePicker::Pick: a pick is already open; this one is cancelled");
        state->refused.push_back(std::move(done));
        return;
    }
    state->done = std::move(done);
    state->request = request;
    state->ready.reset();
    if (!SessionBusReachable()) {
        state->StartTool();
        return;
    }
    if (!state->api) state->api = LoadPortal(state->portalLibrary);
    const PortalApi* api = state->api;
    if (!api) {
        state->StartTool();
        return;
    }
    if (!state->cancellable) state->cancellable = api->cancellable_new();
    state->waitingOnGlib = true;
    if (state->bus) {
        // A later pick asks the portal again: it may have gone or come since.
        api->dbus_connection_call(state->bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                  "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE,
                                  kPortalProbeMs, state->cancellable, OnPing, new Token{state, api});
        return;
    }
    api->bus_get(G_BUS_TYPE_SESSION, state->cancellable, OnBus, new Token{state, api});
}

void DesktopFilePicker::Pump() {
    std::shared_ptr<State> keep = state;
    std::vector<Done> cancelled = std::exchange(state->refused, {});
    for (Done& d : cancelled) d(PickResult{});
    if (state->waitingOnGlib) {
        const PortalApi* api = state->api;
        for (int i = 0; i < kMaxIterationsPerPump && api->main_context_iteration(nullptr, FALSE); ++i) {}
    }
    if (state->child > 0) state->PumpChild();
    if (state->ready && state->done) {
        Done done = std::exchange(state->done, {});
        PickResult result = std::move(*state->ready);
        state->ready.reset();
        done(result);
    }
}

}  // namespace qd
