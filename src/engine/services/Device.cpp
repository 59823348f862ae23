/*
 * Opens web addresses and vibrates the device, and records both so they can be checked afterwards.
 * Each request is validated first, then recorded, and reaches the platform only when the device is
 * live; otherwise it is just logged. An Emscripten build goes through WebPage, other builds
 * through SDL. The shared state is one function-local static, which also holds the haptic device
 * that is opened on demand and closed when live mode is switched off.
 */
#include "engine/services/Device.h"

#include <SDL.h>

#include <cctype>
#include <cstring>

#include "engine/core/Log.h"
#ifdef __EMSCRIPTEN__
#include "engine/services/WebPage.h"
#endif

namespace qd {
namespace {

// Longer addresses are not links a scene would author; browsers cut them anyway.
constexpr std::size_t kMaxUrlLength = 2048;
// The longest accepted vibration, inclusive: 5000 ms runs, 5001 ms is refused.
constexpr int kMaxVibrationMs = 5000;

// The history fields fill whether or not `live` is set. `hapticTried` tells "not looked yet" from
// "looked and found none", which a null `haptic` alone cannot.
struct DeviceState {
    bool live = false;
    std::vector<std::string> openedUrls;
    int vibrations = 0;
    bool hapticTried = false;
    SDL_Haptic* haptic = nullptr;
};

// Constructed on the first call, so it does not depend on the order in which static objects are
// initialized.
DeviceState& State() {
    static DeviceState state;
    return state;
}

/// The address as it can be shown in a log line: control characters escaped.
std::string Printable(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char c : text.substr(0, 200)) {
        auto u = static_cast<unsigned char>(c);
        // A line feed, 0x0A, comes out as the four characters \x0A, so an address cannot break a
        // log entry into two.
        if (u < 0x20 || u == 0x7F) {
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 0xF];
        } else {
            out += c;
        }
    }
    if (text.size() > 200) out += "...";
    return out;
}

bool IsAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

/// Why `url` may not be opened, or null when it may. Only what RFC 3986 allows as characters
/// gets through (anything else must be percent-encoded), so nothing the browser launcher could
/// read as an option, a quote or a second argument reaches it.
const char* RefusalReason(std::string_view url) {
    if (url.empty()) return "the address is empty";
    if (url.size() > kMaxUrlLength) return "the address is too long";
    std::size_t schemeLength = 0;
    if (StartsWithNoCase(url, "https://"))
        schemeLength = 8;
    else if (StartsWithNoCase(url, "http://"))
        schemeLength = 7;
    else
        return "only http:// and https:// addresses are opened";

    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return "the address holds a control character";
        if (c == ' ') return "the address holds a space";
        if (u >= 0x80) return "the address holds a non-ASCII character (percent-encode it)";
        // strchr would also match the terminating zero of its list, but a zero byte was already
        // refused above as a control character.
        if (!IsAsciiAlnum(c) && !std::strchr("-._~:/?#[]@!$&'()*+,;=%", c))
            return "the address holds a character that must be percent-encoded";
    }

    std::string_view rest = url.substr(schemeLength);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return "addresses with a user name are not opened";
    std::string_view host = authority;
    // A bracketed host is handled apart, because its own colons would be mistaken for the start of
    // a port. A position of 1 for the closing bracket means "[]", an empty host.
    if (!host.empty() && host.front() == '[') {
        std::size_t close = host.find(']');
        if (close == std::string_view::npos || close == 1) return "the address has a malformed IPv6 host";
        for (char c : host.substr(1, close - 1)) {
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.')
                return "the address has a malformed IPv6 host";
        }
        host = host.substr(close + 1);
        if (!host.empty() && host.front() != ':') return "the address has a malformed IPv6 host";
        std::string_view port = host.empty() ? host : host.substr(1);
        for (char c : port) {
            if (c < '0' || c > '9') return "the address has a malformed port";
        }
        return nullptr;
    }
    // Splits at the first colon: "example.com:8080" gives the host "example.com" and the port
    // "8080". A second colon lands in the port and fails the digit check.
    std::size_t colon = host.find(':');
    std::string_view port;
    if (colon != std::string_view::npos) {
        port = host.substr(colon + 1);
        host = host.substr(0, colon);
        if (port.empty()) return "the address has a malformed port";
        for (char c : port) {
            if (c < '0' || c > '9') return "the address has a malformed port";
        }
    }
    if (host.empty()) return "the address has no host";
    for (char c : host) {
        if (!IsAsciiAlnum(c) && c != '-' && c != '.') return "the address has a malformed host";
    }
    if (host.front() == '.' || host.front() == '-') return "the address has a malformed host";
    return nullptr;
}

/// The first haptic device, opened on first use; null (logged once) when there is none.
SDL_Haptic* Haptic() {
    DeviceState& state = State();
    if (state.hapticTried) return state.haptic;
    // Set before the attempt, so a failure is remembered too: later calls return null at once and
    // log nothing more.
    state.hapticTried = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        Log::Info(std::string("Device: no haptics (") + SDL_GetError() + ")");
        return nullptr;
    }
    if (SDL_NumHaptics() < 1) {
        Log::Info("Device: no haptic device");
        return nullptr;
    }
    SDL_Haptic* haptic = SDL_HapticOpen(0);
    if (!haptic) {
        Log::Info(std::string("Device: cannot open the haptic device (") + SDL_GetError() + ")");
        return nullptr;
    }
    if (SDL_HapticRumbleInit(haptic) != 0) {
        Log::Info(std::string("Device: the haptic device cannot rumble (") + SDL_GetError() + ")");
        // A device that cannot rumble is closed here, since only a usable one is stored for
        // CloseHaptic to release.
        SDL_HapticClose(haptic);
        return nullptr;
    }
    state.haptic = haptic;
    return haptic;
}

// Undoes Haptic and resets its flag, so a later vibration looks for a device again. The
// SDL_WasInit checks skip the SDL calls when the haptic subsystem is already down, for instance
// after SDL_Quit.
void CloseHaptic() {
    DeviceState& state = State();
    if (state.haptic && SDL_WasInit(SDL_INIT_HAPTIC)) SDL_HapticClose(state.haptic);
    if (state.hapticTried && SDL_WasInit(SDL_INIT_HAPTIC)) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    state.haptic = nullptr;
    state.hapticTried = false;
}

}  // namespace

// Returns false for a refused address or a failed launch, and true when the device is not live.
// Refused addresses leave no trace in the history.
bool Device::OpenUrl(std::string_view url) {
    if (const char* reason = RefusalReason(url)) {
        Log::Error("Device::OpenUrl: refused \"" + Printable(url) + "\": " + reason);
        return false;
    }
    DeviceState& state = State();
    // The view need not end in a zero, which SDL_OpenURL requires, so it is copied into a string.
    std::string address(url);
    // Recorded before the launch, so an address the platform then fails to open is listed as well.
    state.openedUrls.push_back(address);
    if (!state.live) {
        Log::Info("Device::OpenUrl: " + address);
        return true;
    }
#ifdef __EMSCRIPTEN__
    // In a page: a new tab that cannot reach back into the game's page.
    if (!WebPage::OpenUrl(address)) {
        Log::Error("Device::OpenUrl: the browser did not open \"" + address + "\"");
        return false;
    }
    return true;
#endif
    // SDL hands the address to the platform's launcher as one argument (no shell on any platform).
    if (SDL_OpenURL(address.c_str()) != 0) {
        Log::Error("Device::OpenUrl: cannot open \"" + address + "\": " + SDL_GetError());
        return false;
    }
    return true;
}

// Out-of-range lengths are logged and not counted. Accepted ones are counted even when no device
// can carry them out.
void Device::Vibrate(int milliseconds) {
    if (milliseconds <= 0 || milliseconds > kMaxVibrationMs) {
        Log::Error("Device::Vibrate: " + std::to_string(milliseconds) + " ms is outside 1.." +
                   std::to_string(kMaxVibrationMs) + "; not vibrating");
        return;
    }
    DeviceState& state = State();
    ++state.vibrations;
    if (!state.live) {
        Log::Info("Device::Vibrate: " + std::to_string(milliseconds) + " ms");
        return;
    }
#ifdef __EMSCRIPTEN__
    if (!WebPage::Vibrate(milliseconds))
        Log::Info("Device::Vibrate: " + std::to_string(milliseconds) + " ms (the browser cannot vibrate)");
    return;
#endif
    // The first live vibration opens the device; later ones get the stored pointer.
    SDL_Haptic* haptic = Haptic();
    if (!haptic) {
        Log::Info("Device::Vibrate: " + std::to_string(milliseconds) + " ms (no haptic device)");
        return;
    }
    // The strength is a fraction from 0 to 1; the cast is fine because the length was checked to
    // be positive.
    if (SDL_HapticRumblePlay(haptic, 0.75f, static_cast<Uint32>(milliseconds)) != 0) {
        Log::Info(std::string("Device::Vibrate: rumble failed (") + SDL_GetError() + ")");
    }
}

// Only the change from live to not live releases the haptic device. Going live opens nothing; that
// waits for the first vibration.
void Device::SetLive(bool live) {
    DeviceState& state = State();
    if (state.live && !live) CloseHaptic();
    state.live = live;
}

// Refers to the live list, so later OpenUrl and ClearHistory calls show through it; copy it to
// keep a snapshot.
const std::vector<std::string>& Device::OpenedUrls() { return State().openedUrls; }

int Device::VibrationCount() { return State().vibrations; }

// Resets the records only; the live flag and an open haptic device stay as they are.
void Device::ClearHistory() {
    State().openedUrls.clear();
    State().vibrations = 0;
}

}  // namespace qd
