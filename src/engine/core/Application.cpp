/*
 * Keeps one process-wide quit flag that stays set from the first request until it is reset,
 * logging only that first one.
 */
#include "engine/core/Application.h"

#include "engine/core/Log.h"

namespace qd {
namespace {
bool& Requested() {
    static bool requested = false;
    return requested;
}
}  // namespace

void Application::Quit() {
    if (!Requested()) Log::Info("the game asked to quit");
    Requested() = true;
}

bool Application::QuitRequested() { return Requested(); }
void Application::ResetQuit() { Requested() = false; }

}  // namespace qd
