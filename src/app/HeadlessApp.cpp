/*
 * Steps the session's world through a fixed number of ticks, with drawing hooked in as its render
 * phase, then saves the picture if a path was given.
 */
#include "app/HeadlessApp.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "engine/core/Clock.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace qd {

int HeadlessApp::Run(GameSession& session) {
    const Options& options = session.GetOptions();
    std::string error;
    std::unique_ptr<Renderer> renderer = Renderer::CreateHeadless(options.width, options.height, error);
    if (!renderer) {
        std::fprintf(stderr, "quizdeck: no off-screen renderer: %s\n", error.c_str());
        return 1;
    }
    World& world = session.GetWorld();
    world.SetCanvasSize(renderer->CanvasSize());
    Renderer* r = renderer.get();
    world.SetRenderPhase([r, &world] { r->Render(world); });
    FixedStepClock clock(1.0 / options.fps);
    for (int i = 0; i < options.frames; ++i) world.Tick(clock);
    // The hook holds a raw pointer to a renderer that dies when this function returns, while the
    // world lives on in the session, so it is cleared first.
    world.SetRenderPhase({});
    if (!options.screenshot.empty() && !renderer->SaveScreenshot(options.screenshot, error)) {
        std::fprintf(stderr, "quizdeck: cannot write the screenshot %s: %s\n", options.screenshot.c_str(),
                     error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace qd
