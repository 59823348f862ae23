/*
 * Runs one advert at a time over a stopped game. Show saves the time scale, stops time and sound
 * and takes the keys; OnFrame then counts unscaled seconds until the advert's length is reached.
 * Close, Skip and Resume decide how it is left, and each way out passes through Finish, which
 * calls Restore before it reports to onClosed. Destroying the overlay also calls Restore but
 * reports nothing.
 */
#include "engine/ads/AdOverlay.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/anim/Tween.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/AudioDevice.h"
#include "engine/services/KeyHandlers.h"
#include "engine/widgets/TweenProperties.h"

namespace qd {
namespace {
// Frame steps are floats; without some slack an advert could end one frame late.
constexpr double kAdSlack = 1e-4;
constexpr float kAdvertBeat = 0.6f;
// Shared by all overlays: Show adds one and Restore takes it away, so AnyShowing needs no list of
// them.
int showingCount = 0;

void SetActive(const Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.Get()) o->SetActive(active);
}
}  // namespace

void AdOverlay::Reflect(TypeBuilder<AdOverlay>& type) {
    type.Field("networkText", &AdOverlay::networkText)
        .Field("secondsText", &AdOverlay::secondsText)
        .Field("closeButton", &AdOverlay::closeButton)
        .Field("confirmPanel", &AdOverlay::confirmPanel)
        .Field("houseAdverts", &AdOverlay::houseAdverts)
        .Method("Close", &AdOverlay::Close)
        .Method("Skip", &AdOverlay::Skip)
        .Method("Resume", &AdOverlay::Resume);
}

bool AdOverlay::AnyShowing() { return showingCount > 0; }

void AdOverlay::OnCreate() {
    SetActive(confirmPanel, false);
    for (const Ref<LayoutRect>& advert : houseAdverts) {
        if (advert) advert->Owner().SetActive(false);
    }
    // If Show came before creation, `showing` is already true and the advert must stay visible.
    if (!showing) Owner().SetActive(false);
}

bool AdOverlay::Show(AdShowing next) {
    if (showing) {
        LogError("Show", "an advert of " + current.network + " is showing already");
        return false;
    }
    current = std::move(next);
    if (current.length < 0.0f) current.length = 0.0f;
    if (current.closableAfter < 0.0f) current.closableAfter = 0.0f;
    showing = true;
    ++showingCount;
    ended = false;
    confirming = false;
    elapsed = 0.0;

    World& world = GetWorld();
    // Must be read before time is stopped, or Restore would bring back 0.
    savedTimeScale = world.Time().timeScale;
    world.SetTimeScale(0.0f);
    AudioDevice::Get().PauseAll(true);
    // Added last, so it runs before every other handler while the advert is up.
    keyHandler = KeyHandlers::Add(*this, [this](std::string_view key) {
        if (key == "back") Close();
        return true;
    });

    // NOTE: the scene places the overlay last among the roots, so it is drawn above every screen
    // and takes the presses.
    Owner().SetActive(true);
    if (TextLabel* label = networkText.Get()) label->text = current.network;
    SetActive(confirmPanel, false);

    if (!houseAdverts.empty()) {
        // The counter goes up with each advert and wraps by the remainder: with three house
        // adverts the fourth showing uses the first again. The pulse below runs on unscaled time
        // because game time has just been stopped.
        const Ref<LayoutRect>& advert = houseAdverts[nextAdvert++ % houseAdverts.size()];
        if (LayoutRect* rect = advert.Get()) {
            rect->Owner().SetActive(true);
            rect->scale = {1.0f, 1.0f};
            world.Tweens()
                .To(*rect, kScale, Vec2{1.08f, 1.08f}, kAdvertBeat)
                .SetEase(Ease::IN_OUT_SINE)
                .SetLoops(-1, LoopType::YOYO)
                .SetTimeMode(TimeMode::UNSCALED);
            shownAdvert = rect;
        }
    }
    Redraw();
    return true;
}

void AdOverlay::OnFrame() {
    if (!showing) return;
    // Nothing else may start game time again while the advert is up.
    if (GetWorld().Time().timeScale != 0.0f) GetWorld().SetTimeScale(0.0f);
    if (!confirming && !ended) {
        elapsed += GetWorld().Time().unscaledDeltaTime;
        // With a length of 5, an elapsed time of 4.99995 already counts as the end. `ended` then
        // blocks this branch, so onEnd runs once.
        if (elapsed + kAdSlack >= current.length) {
            elapsed = current.length;
            ended = true;
            Redraw();
            if (current.format == AdFormat::REWARDED && current.onEnd) {
                // The callback may destroy this overlay or clear current.onEnd. The local copy
                // keeps the running function alive, and the Ref tells whether members may still be
                // touched afterwards.
                Ref<AdOverlay> self(this);
                auto onEnd = current.onEnd;
                onEnd();
                if (!self) return;
            }
        }
    }
    Redraw();
}

void AdOverlay::Redraw() {
    if (TextLabel* label = secondsText.Get()) {
        const double left = static_cast<double>(current.length) - elapsed;
        // Rounds up, so 3.8 seconds left shows 4 and 0 appears only at the end. Taking off the
        // slack first makes 3.00005 show 3 instead of 4.
        label->text = std::to_string(left <= kAdSlack ? 0 : static_cast<int>(std::ceil(left - kAdSlack)));
    }
    bool closable = true;
    if (current.format == AdFormat::INTERSTITIAL) closable = ended || elapsed + kAdSlack >= current.closableAfter;
    SetActive(closeButton, showing && closable && !confirming);
}

void AdOverlay::Close() {
    if (!showing) return;
    if (current.format == AdFormat::INTERSTITIAL) {
        // Leaving an interstitial early reports false: with a length of 5 and closableAfter 3,
        // closing at second 4 is allowed but not completed.
        if (ended || elapsed + kAdSlack >= current.closableAfter) Finish(ended);
        return;
    }
    if (ended) {
        Finish(true);
        return;
    }
    confirming = true;
    SetActive(confirmPanel, true);
    Redraw();
}

void AdOverlay::Resume() {
    if (!showing || !confirming) return;
    confirming = false;
    SetActive(confirmPanel, false);
    Redraw();
}

void AdOverlay::Skip() {
    if (!showing) return;
    // Only a video that has not ended can be left without its reward.
    if (current.format == AdFormat::REWARDED && ended) {
        Finish(true);
        return;
    }
    Finish(false);
}

// The `showing` test makes a second call harmless, as when OnDestroy follows Finish; otherwise the
// count would drop twice. The tween is killed before the scale is reset so that it cannot move the
// rect again.
void AdOverlay::Restore() {
    if (!showing) return;
    showing = false;
    --showingCount;
    KeyHandlers::Remove(keyHandler);
    keyHandler = 0;
    if (LayoutRect* rect = shownAdvert.Get()) {
        GetWorld().Tweens().Kill(*rect);
        rect->scale = {1.0f, 1.0f};
        rect->Owner().SetActive(false);
    }
    shownAdvert.Reset();
    GetWorld().SetTimeScale(savedTimeScale);
    AudioDevice::Get().PauseAll(false);
}

// onClosed is moved out and called last, when the overlay is already hidden and idle. The callback
// can therefore call Show for another advert, and no member is used after it returns.
void AdOverlay::Finish(bool completed) {
    auto onClosed = std::move(current.onClosed);
    current.onEnd = nullptr;
    Restore();
    confirming = false;
    SetActive(confirmPanel, false);
    Owner().SetActive(false);
    if (onClosed) onClosed(completed);
}

void AdOverlay::OnDestroy() {
    current.onEnd = nullptr;
    current.onClosed = nullptr;
    Restore();
}

}  // namespace qd
