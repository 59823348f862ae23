#pragma once
// A countdown drawn as a ring that drains: an Image (RADIAL_FILL) whose fill goes from 1 to 0 over
// `duration`, the whole seconds left in a text label at its centre, and a tick in the last seconds.
//
// A new ring is paused with elapsed time 0. Start resumes counting from the elapsed time; Stop
// halts it, sets the elapsed time back to 0, silences the tick and refills the ring. When the
// elapsed time reaches the duration the ring holds it there, stops counting by itself and raises
// its finish event once (authored bindings, then listeners). In its last seconds the fill can
// take an authored warning colour. The count runs on scaled time in the
// ring's frame step, so a hidden ring (or a paused clock) does not count.

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/AssetRefs.h"
#include "engine/scene/Binding.h"
#include "engine/widgets/AudioPlayer.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/TextLabel.h"

namespace qd {

class CountdownRing : public Component {
    QD_COMPONENT(CountdownRing)
public:
    using FinishListener = std::function<void()>;

    /// Seconds from a full ring to an empty one.
    float duration = 20.0f;
    /// The draining fill; the Image on the ring's own object unless authored.
    Ref<Image> fillImage;
    /// Shows the whole seconds left; the first text label below the ring unless authored.
    Ref<TextLabel> secondsText;
    /// Played once as each of the last `tickSeconds` whole seconds begins.
    AudioClip tickSound;
    int tickSeconds = 5;
    /// The fill turns `warningColor` once `warningSeconds` whole seconds or fewer are left, and
    /// takes its own colour back when the ring is stopped (refilled); 0: it never changes.
    int warningSeconds = 0;
    Color warningColor{1.0f, 1.0f, 1.0f, 1.0f};
    /// Plays the tick when present (so the sound settings reach it); found on the ring's object.
    Ref<AudioPlayer> audioSource;
    /// Authored: run once when the time is up (a time-out handler).
    std::vector<Binding> onFinish;

    void Start();
    /// Halts the count where it is (Start goes on from there) and silences the tick.
    void Pause();
    void Stop();
    /// Shows the current state: fill and seconds left.
    void Redraw();

    /// Listeners run after the authored bindings; returns an id for RemoveFinishListener.
    int AddFinishListener(FinishListener listener);
    void RemoveFinishListener(int listenerId);

    bool IsCounting() const { return counting; }
    float Elapsed() const { return static_cast<float>(elapsed); }
    /// Whole seconds left as shown: ceil(duration - elapsed), never below 0.
    int SecondsLeft() const;

    static void Reflect(TypeBuilder<CountdownRing>& type);

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    void PlayTick();
    void StopTick();
    void RaiseFinish();

    double elapsed = 0.0;  // summed in double so 1200 steps of 1/60 s make 20 s, not 19.99
    bool counting = false;
    bool finished = false;    // the finish event ran since the last Stop
    int lastTickSecond = -1;  // the seconds-left value that last ticked
    int tickVoice = -1;       // the device voice when no audio player is used
    bool warning = false;     // the fill shows warningColor
    Color restColor;          // the fill's colour before the warning
    std::vector<std::pair<int, FinishListener>> listeners;
    int nextListener = 1;
};

}  // namespace qd
