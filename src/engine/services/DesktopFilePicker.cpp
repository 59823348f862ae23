#include "engine/services/DesktopFilePicker.h"

#include <libportal/portal.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

const char* const kNoChooser = "No file chooser is available (install xdg-desktop-portal, zenity or kdialog)";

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
    std::vector<Done> refused;

    // The portal's part.
    GCancellable* cancellable = nullptr;
    GDBusConnection* bus = nullptr;
    XdpPortal* portal = nullptr;
    bool waitingOnGlib = false;

    // A chooser process.
    pid_t child = -1;
    int pipe = -1;
    std::string output;
    std::string tool;

    ~State() {
        if (cancellable) {
            g_cancellable_cancel(cancellable);
            g_object_unref(cancellable);
        }
        if (portal) g_object_unref(portal);
        if (bus) g_object_unref(bus);
        EndChild();
    }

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

    void PumpChild() {
        char buffer[4096];
        for (;;) {
            ssize_t n = read(pipe, buffer, sizeof buffer);
            if (n > 0) {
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
        child = -1;
        while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
        const bool exited = ended > 0 && WIFEXITED(status);
        const int code = exited ? WEXITSTATUS(status) : -1;
        if (code == 0 && !output.empty() && output.size() < kMaxToolOutput && output.find('\n') == std::string::npos) {
            Finish({PickResult::Kind::PICKED, fs::path(output), {}});
        } else if (code == 1) {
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
struct Token {
    std::weak_ptr<PickerState> state;
};

std::shared_ptr<PickerState> Take(gpointer data) {
    auto* token = static_cast<Token*>(data);
    std::shared_ptr<PickerState> state = token->state.lock();
    delete token;
    return state;
}

void OnOpened(GObject* source, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GVariant* reply = xdp_portal_open_file_finish(XDP_PORTAL(source), result, &error);
    std::shared_ptr<PickerState> state = Take(data);
    if (!state) {
        if (error) g_error_free(error);
        if (reply) g_variant_unref(reply);
        return;
    }
    if (!reply) {
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
            state->Finish({});
        } else {
            Log::Info(std::string("FilePicker: the portal's chooser failed (") +
                      (error ? error->message : "no reason") + "); trying another chooser");
            state->StartTool();
        }
        if (error) g_error_free(error);
        return;
    }
    PickResult picked;
    const gchar** uris = nullptr;
    if (g_variant_lookup(reply, "uris", "^a&s", &uris) && uris && uris[0]) {
        gchar* file = g_filename_from_uri(uris[0], nullptr, nullptr);
        if (file) {
            picked = {PickResult::Kind::PICKED, fs::path(file), {}};
            g_free(file);
        } else {
            Log::Error(std::string("FilePicker: the portal chose \"") + uris[0] + "\", which is not a local file");
        }
    }
    g_free(uris);
    g_variant_unref(reply);
    state->Finish(std::move(picked));
}

void OnPing(GObject* source, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    std::shared_ptr<PickerState> state = Take(data);
    if (reply) g_variant_unref(reply);
    if (!state) {
        if (error) g_error_free(error);
        return;
    }
    if (error) {
        Log::Info(std::string("FilePicker: no desktop portal (") + error->message + ")");
        g_error_free(error);
        state->StartTool();
        return;
    }
    if (!state->portal) state->portal = xdp_portal_new();
    // (label, [(0 = glob, pattern), (1 = MIME type, type)]) as the portal's filters want them.
    GVariantBuilder patterns;
    g_variant_builder_init(&patterns, G_VARIANT_TYPE("a(us)"));
    for (const std::string& type : MimeTypesOf(state->request.mimeType)) {
        g_variant_builder_add(&patterns, "(us)", 1u, type.c_str());
    }
    GVariantBuilder filters;
    g_variant_builder_init(&filters, G_VARIANT_TYPE("a(sa(us))"));
    g_variant_builder_add(&filters, "(sa(us))", state->request.mimeType.c_str(), &patterns);
    xdp_portal_open_file(state->portal, nullptr, state->request.title.c_str(), g_variant_builder_end(&filters), nullptr,
                         nullptr, XDP_OPEN_FILE_FLAG_NONE, state->cancellable, OnOpened, new Token{state});
}

void OnBus(GObject*, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_finish(result, &error);
    std::shared_ptr<PickerState> state = Take(data);
    if (!state) {
        if (bus) g_object_unref(bus);
        if (error) g_error_free(error);
        return;
    }
    if (!bus) {
        Log::Info(std::string("FilePicker: no session bus (") + (error ? error->message : "no reason") + ")");
        if (error) g_error_free(error);
        state->StartTool();
        return;
    }
    if (state->bus) g_object_unref(state->bus);
    state->bus = bus;
    g_dbus_connection_call(bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                           "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE,
                           kPortalProbeMs, state->cancellable, OnPing, new Token{state});
}

}  // namespace

DesktopFilePicker::DesktopFilePicker() : state(std::make_shared<State>()) {}

DesktopFilePicker::~DesktopFilePicker() = default;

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
    if (!state->cancellable) state->cancellable = g_cancellable_new();
    state->waitingOnGlib = true;
    if (state->bus) {
        // A later pick asks the portal again: it may have gone or come since.
        g_dbus_connection_call(state->bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                               "org.freedesktop.DBus.Peer", "Ping", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE,
                               kPortalProbeMs, state->cancellable, OnPing, new Token{state});
        return;
    }
    g_bus_get(G_BUS_TYPE_SESSION, state->cancellable, OnBus, new Token{state});
}

void DesktopFilePicker::Pump() {
    std::shared_ptr<State> keep = state;
    std::vector<Done> cancelled = std::exchange(state->refused, {});
    for (Done& d : cancelled) d(PickResult{});
    if (state->waitingOnGlib) {
        for (int i = 0; i < kMaxIterationsPerPump && g_main_context_iteration(nullptr, FALSE); ++i) {}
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
