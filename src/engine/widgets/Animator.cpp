/*
 * Plays keyframed clips by writing interpolated values onto the animator's object or others found
 * from it. SetTrigger selects a clip and samples it at time 0; OnFrame then advances the same
 * playhead and samples again until a clip that does not loop reaches its end. Sample gets each
 * track's numbers from ValueAt and hands them to Apply in track order, so of two tracks on one
 * property the later one wins.
 */
#include "engine/widgets/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LayoutRect.h"
#include "engine/widgets/OpacityGroup.h"

namespace qd {
namespace {

// The value of a track at `at`: linear between the keys around it, held before the first and
// after the last.
std::vector<float> ValueAt(const AnimationTrack& track, float at) {
    const auto& keys = track.keys;
    if (keys.empty()) return {};
    if (at <= keys.front().time) return keys.front().value;
    if (at >= keys.back().time) return keys.back().value;
    // Keys must be in ascending time. The two returns above leave `at` strictly inside the range,
    // so the search finds neither the first key nor the end, and the key before it exists. Keys 0
    // at 0 s and 1.2 at 0.3 s, asked at 0.15 s, give f = 0.5 and the value 0.6.
    auto next =
        std::upper_bound(keys.begin(), keys.end(), at, [](float t, const AnimationKey& k) { return t < k.time; });
    auto prev = next - 1;
    float span = next->time - prev->time;
    float f = span > 0.0f ? (at - prev->time) / span : 1.0f;
    std::vector<float> v(prev->value.size());
    for (std::size_t i = 0; i < v.size() && i < next->value.size(); ++i) {
        v[i] = prev->value[i] + (next->value[i] - prev->value[i]) * f;
    }
    return v;
}

void Apply(GameObject& target, const std::string& property, const std::vector<float>& v) {
    // A value with too few numbers, such as the empty one from a track without keys, leaves the
    // property as it was.
    auto need = [&](std::size_t n) { return v.size() >= n; };
    if (property == "active") {
        if (need(1)) target.SetActive(v[0] > 0.5f);
        return;
    }
    if (property == "alpha") {
        if (auto* g = target.GetComponent<OpacityGroup>(); g && need(1)) g->alpha = v[0];
        return;
    }
    if (property == "color") {
        if (auto* i = target.GetComponent<Image>(); i && need(4))
            i->color = Color{v[0] / 255, v[1] / 255, v[2] / 255, v[3] / 255};
        return;
    }
    auto* rect = target.GetComponent<LayoutRect>();
    if (!rect) return;
    if (property == "pos" && need(2))
        rect->anchoredPosition = {v[0], v[1]};
    else if (property == "size" && need(2))
        rect->sizeDelta = {v[0], v[1]};
    else if (property == "scale" && need(2))
        rect->scale = {v[0], v[1]};
    else if (property == "rotation" && need(1))
        rect->rotation = v[0];
}

}  // namespace

void Animator::SetTrigger(const std::string& trigger) {
    auto it = clips.find(trigger);
    if (it == clips.end()) {
        LogError("no clip \"" + trigger + "\"");
        return;
    }
    current = trigger;
    time = 0.0f;
    playing = true;
    // Shows the first pose at once instead of a frame later. It comes last because sampling may
    // end this animator.
    Sample(it->second, 0.0f);
}

void Animator::OnFrame() {
    if (!playing) return;
    auto it = clips.find(current);
    if (it == clips.end()) {
        playing = false;
        return;
    }
    const AnimationClip& clip = it->second;
    time += GetWorld().Time().deltaTime;
    if (time >= clip.duration) {
        // A looping clip of zero duration takes the other branch, as fmod by zero gives NaN.
        if (clip.loop && clip.duration > 0.0f) {
            // Keeps the overshoot so the loop does not drift: 0.52 s in a 0.5 s clip goes on from
            // 0.02 s.
            time = std::fmod(time, clip.duration);
        } else {
            // Clamped so that the final sample lands exactly on the end, however long the frame
            // was.
            time = clip.duration;
            playing = false;
        }
    }
    Sample(clip, time);
}

void Animator::Sample(const AnimationClip& clip, float at) {
    Ref<Animator> self = this;
    for (const auto& track : clip.tracks) {
        GameObject* target = track.path.empty() ? &Owner() : Owner().Find(track.path);
        if (!target) continue;
        Apply(*target, track.property, ValueAt(track, at));
        if (!self) return;  // switching an object off may have ended this animator
    }
}

}  // namespace qd
