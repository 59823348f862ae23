/*
 * Counts elapsed time up to a duration and shows what remains as an image fill and a number.
 * OnFrame adds the frame's time, ticks as each of the last seconds begins and calls Redraw, which
 * works out the fill, colour and text from the elapsed time. At the end it holds the count there
 * and runs the finish bindings, then the listeners. Stop resets this state, so the next count can
 * finish again.
 */
#include "engine/widgets/CountdownRing.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/AudioDevice.h"

namespace qd {

namespace {
// Frame steps are floats; without some slack a count could end one frame late.
constexpr double kRingSlack = 1e-4;
}  // namespace

void CountdownRing::OnCreate() {
    if (!fillImage) fillImage = Owner().GetComponent<Image>();
    if (!secondsText) secondsText = Owner().GetComponentInChildren<TextLabel>();
    // Looked up whatever was set before, unlike the two above. Without a player, PlayTick uses the
    // device directly.
    audioSource = Owner().GetComponent<AudioPlayer>();
    if (!fillImage) LogError("no Image to drain");
    if (duration < 0.0f) {
        LogError("negative duration " + std::to_string(duration) + ", using 0");
        duration = 0.0f;
    }
    Redraw();
}

// After the count has run out, Start alone only makes the next frame halt it again, and `finished`
// keeps the event from running twice. Stop must come first for a new count.
void CountdownRing::Start() { counting = true; }

void CountdownRing::Pause() {
    counting = false;
    StopTick();
}

void CountdownRing::Stop() {
    counting = false;
    elapsed = 0.0;
    finished = false;
    // Forgotten so that the same seconds tick again in the next count.
    lastTickSecond = -1;
    StopTick();
    Redraw();
}

int CountdownRing::SecondsLeft() const {
    double left = static_cast<double>(duration) - elapsed;
    if (left <= kRingSlack) return 0;
    // Rounds up, so 2.3 s left shows 3. Taking the slack off first makes 3.00005 s show 3 rather
    // than 4.
    return static_cast<int>(std::ceil(left - kRingSlack));
}

void CountdownRing::Redraw() {
    if (Image* image = fillImage.Get()) {
        // With a duration of 20, 5 s elapsed leaves a fill of 0.75. A zero duration shows an empty
        // ring and avoids dividing by zero.
        image->fillAmount = duration > 0.0f ? static_cast<float>(1.0 - elapsed / duration) : 0.0f;
        if (image->fillAmount < 0.0f) image->fillAmount = 0.0f;
        // Requiring some elapsed time keeps a full ring in its own colour even when
        // `warningSeconds` covers the whole duration.
        bool warn = warningSeconds > 0 && elapsed > 0.0 && SecondsLeft() <= warningSeconds;
        // Saved only on the step into the warning; saved on later redraws it would be the warning
        // colour itself.
        if (warn && !warning) restColor = image->color;
        if (warn != warning) image->color = warn ? warningColor : restColor;
        warning = warn;
    }
    if (TextLabel* label = secondsText.Get()) label->text = std::to_string(SecondsLeft());
}

void CountdownRing::OnFrame() {
    if (!counting) return;
    elapsed += GetWorld().Time().deltaTime;
    if (elapsed + kRingSlack >= duration) {
        elapsed = duration;
        counting = false;
        Redraw();
        if (!finished) {
            // Set before the handlers run: one of them may destroy the ring, or call Stop, which
            // clears this flag for the next count.
            finished = true;
            RaiseFinish();
        }
        return;
    }
    int left = SecondsLeft();
    // In a 20 s count with `tickSeconds` 5, the first tick comes once 15 s have passed; later
    // frames showing 5 match `lastTickSecond` and stay quiet.
    if (left <= tickSeconds && left != lastTickSecond) {
        lastTickSecond = left;
        PlayTick();
    }
    Redraw();
}

int CountdownRing::AddFinishListener(FinishListener listener) {
    int id = nextListener++;
    listeners.emplace_back(id, std::move(listener));
    return id;
}

void CountdownRing::RemoveFinishListener(int listenerId) {
    std::erase_if(listeners, [listenerId](const auto& entry) { return entry.first == listenerId; });
}

void CountdownRing::PlayTick() {
    if (!tickSound) return;
    if (AudioPlayer* player = audioSource.Get()) {
        player->clip = tickSound;
        player->loop = false;
        player->Play();
        return;
    }
    AudioDevice& device = AudioDevice::Get();
    if (tickVoice >= 0) device.Stop(tickVoice);
    tickVoice = device.Play(tickSound, false, AudioPlayer::EffectsOn() ? 1.0f : 0.0f);
}

void CountdownRing::StopTick() {
    if (AudioPlayer* player = audioSource.Get()) {
        // The player may have been given another clip since the tick, and that one is left
        // playing.
        if (player->clip == tickSound) player->Stop();
    }
    if (tickVoice >= 0) AudioDevice::Get().Stop(tickVoice);
    tickVoice = -1;
}

void CountdownRing::RaiseFinish() {
    // What the finish starts may destroy the ring (its owner leaving the screen), so work on copies
    // and stop once the ring is gone.
    Ref<CountdownRing> self(this);
    std::vector<Binding> bindings = onFinish;
    for (const Binding& binding : bindings) {
        binding.Invoke();
        if (!self) return;
    }
    // Copied after the bindings have run, so listeners they add or remove are taken into account;
    // changes made by a listener wait for the next finish.
    auto copies = listeners;
    for (auto& [id, listener] : copies) {
        if (listener) listener();
        if (!self) return;
    }
}

// `audioSource` is not registered, as OnCreate sets it in any case.
void CountdownRing::Reflect(TypeBuilder<CountdownRing>& type) {
    type.Field("duration", &CountdownRing::duration)
        .Field("fillImage", &CountdownRing::fillImage)
        .Field("secondsText", &CountdownRing::secondsText)
        .Field("tickSound", &CountdownRing::tickSound)
        .Field("tickSeconds", &CountdownRing::tickSeconds)
        .Field("warningSeconds", &CountdownRing::warningSeconds)
        .Field("warningColor", &CountdownRing::warningColor)
        .Field("onFinish", &CountdownRing::onFinish)
        .Method("Start", &CountdownRing::Start)
        .Method("Pause", &CountdownRing::Pause)
        .Method("Stop", &CountdownRing::Stop)
        .Method("Redraw", &CountdownRing::Redraw);
}

}  // namespace qd
