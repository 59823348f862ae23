#pragma once
// Device services: opening an external address and vibrating. Every request is recorded, so
// tests see what the game asked for without a browser or a motor.

#include <string>
#include <string_view>
#include <vector>

namespace qd {

class Device {
public:
    /// Opens an http or https address in the system's browser (through SDL, never a shell).
    /// Anything else is refused with a log line. False when refused or when it failed.
    static bool OpenUrl(std::string_view url);
    /// Vibrates for `milliseconds` where a haptic device exists; a log line otherwise.
    static void Vibrate(int milliseconds = 400);

    /// When false (tests, headless, the driver), requests are recorded and logged only.
    static void SetLive(bool live);

    static const std::vector<std::string>& OpenedUrls();
    static int VibrationCount();
    static void ClearHistory();
};

}  // namespace qd
