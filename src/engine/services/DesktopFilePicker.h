#pragma once
// The desktop's file chooser, tried in this order:
//  1. the XDG desktop portal's file chooser (libportal, opened at the first pick that finds a
//     session bus, not linked), where a portal answers on the bus: it works inside sandboxes and
//     on every desktop;
//  2. zenity, then kdialog, started directly (posix_spawn, no shell) with the title as one
//     argument;
//  3. none of them: the pick is answered UNAVAILABLE with a short reason and a log line.
// Everything is asynchronous and advanced by Pump from the frame loop (the portal's D-Bus replies
// through GLib's default main context, the tools through a non-blocking pipe), so the game never
// waits on a chooser.
//
// On Android the same interface would be served through SDL's activity: an ACTION_OPEN_DOCUMENT
// intent for "image/png" and "image/jpeg", its content URI read through the content resolver (docs/profile.md).
//
// NOTE: lifetime rule: destroying the picker ends a chooser process it started and drops an open
// portal request without calling back.

#include <memory>
#include <string>

#include "engine/services/FilePicker.h"

namespace qd {

class DesktopFilePicker final : public FilePicker {
public:
    /// `portalLibrary` is opened at the first pick that finds a session bus; when it cannot be,
    /// the tools serve (logged).
    explicit DesktopFilePicker(std::string portalLibrary = "libportal.so.1");
    ~DesktopFilePicker() override;
    DesktopFilePicker(const DesktopFilePicker&) = delete;
    DesktopFilePicker& operator=(const DesktopFilePicker&) = delete;

    void Pick(const PickRequest& request, Done done) override;
    void Pump() override;
    bool Busy() const override;

    struct State;

private:
    std::shared_ptr<State> state;
};

}  // namespace qd
