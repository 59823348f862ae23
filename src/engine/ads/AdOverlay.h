#pragma once
// The full-screen advert: a backdrop that takes every press, the word "Advertisement" and the
// network's name (both authored), one of the authored house adverts with a small looping motion,
// the seconds left, and a close button bound to AdOverlay.Close.
//
// An interstitial shows its close button once `closableAfter` seconds have passed and closes on
// Close. A rewarded video ends after its length: it then reports its end (where the reward is
// earned) and Close closes it. Close before the end asks first, on the authored confirm panel
// (resume: AdOverlay.Resume, leave without the reward: AdOverlay.Skip); the video waits meanwhile.
// Back (Escape) acts as Close while an advert shows, and no other key handler sees it.
//
// While an advert shows, game time stands still (time scale 0) and every sound pauses; both come
// back as they were when it closes. The overlay counts on unscaled time.
//
// NOTE: lifetime rule: the overlay outlives the adverts it shows; destroying it mid-advert gives
// time and sound back and drops the advert's callbacks.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/TextLabel.h"

namespace qd {

enum class AdFormat { INTERSTITIAL, REWARDED };

/// One advert to show.
struct AdShowing {
    std::string network;
    AdFormat format = AdFormat::INTERSTITIAL;
    /// Seconds the advert runs; a rewarded video's reward comes at this point.
    float length = 5.0f;
    /// Interstitial: seconds before it may be closed.
    float closableAfter = 3.0f;
    /// Rewarded: the end was reached (the reward is earned).
    std::function<void()> onEnd;
    /// It left the screen; `completed` when it had reached its end.
    std::function<void(bool completed)> onClosed;
};

class AdOverlay : public Component {
    QD_COMPONENT(AdOverlay)
public:
    Ref<TextLabel> networkText;
    Ref<TextLabel> secondsText;
    Ref<GameObject> closeButton;
    /// The question before a rewarded video is left early; inactive otherwise.
    Ref<GameObject> confirmPanel;
    /// Shown one at a time, the next one for each advert.
    std::vector<Ref<LayoutRect>> houseAdverts;

    /// Puts `showing` on screen; false when another advert is showing.
    bool Show(AdShowing showing);
    bool IsShowing() const { return showing; }
    /// Whether any overlay shows an advert now.
    static bool AnyShowing();
    /// Seconds the current advert has run (it waits while the confirm panel is up).
    float Elapsed() const { return static_cast<float>(elapsed); }

    void Close();
    void Skip();
    void Resume();

    static void Reflect(TypeBuilder<AdOverlay>& type);

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    void Finish(bool completed);
    void Redraw();
    void Restore();

    AdShowing current;
    bool showing = false;
    bool ended = false;
    bool confirming = false;
    double elapsed = 0.0;
    float savedTimeScale = 1.0f;
    int keyHandler = 0;
    std::size_t nextAdvert = 0;
    Ref<LayoutRect> shownAdvert;
};

}  // namespace qd
