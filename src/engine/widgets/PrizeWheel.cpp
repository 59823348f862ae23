/*
 * Reads wheel pieces from JSON, builds one pie slice, caption and optional icon per piece, and
 * turns the disc they hang on to a winner drawn by weight. The outcome is settled before anything
 * moves: Spin draws the winner, works out the final angle from it and hands that to a tween. The
 * tween then drives SetTurn, which rotates the disc and plays the ticks, and its completion runs
 * End. All angles come from one accumulated clockwise turn in degrees; the layout rotation is its
 * negative. Slices are built once from the pieces present at creation, while the picking and angle
 * code reads the piece list afresh.
 */
#include "engine/widgets/PrizeWheel.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/AudioDevice.h"
#include "engine/widgets/AudioPlayer.h"
#include "engine/widgets/CachedLayer.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/LocalizedLabel.h"
#include "engine/widgets/TextLabel.h"

namespace qd {
namespace {

constexpr float kPi = 3.14159265358979f;
// The winner's slice is entered this far from its borders at least (a share of the slice).
constexpr float kBorderMargin = 0.1f;

// The tween writes through SetTurn rather than to the stored angle, so each step also rotates the
// disc and counts the borders passed.
constexpr TweenProperty<PrizeWheel, float> kTurn{[](const PrizeWheel& w) { return w.Turned(); },
                                                 [](PrizeWheel& w, const float& v) { w.SetTurn(v); }};

// Keys that are absent keep the defaults of WheelPiece, while an unknown key fails the read, so a
// misspelt one cannot pass unnoticed. The key is put in front of the error on the way out.
bool ReadPiece(const Json& j, WheelPiece& piece, FieldContext& ctx, std::string& error) {
    if (!j.is_object()) {
        error = ExpectedError(j, "an object");
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        bool ok = true;
        if (key == "icon") {
            ok = ReadSpritePath(value, piece.icon, ctx, error);
        } else if (key == "label") {
            ok = FieldCodec<std::string>::Read(value, piece.label, ctx, error);
        } else if (key == "amount") {
            ok = FieldCodec<int>::Read(value, piece.amount, ctx, error);
        } else if (key == "weight") {
            ok = FieldCodec<float>::Read(value, piece.weight, ctx, error);
            // Written as a negated test so that NaN, for which every comparison is false, is
            // refused too.
            if (ok && !(piece.weight >= 0.0f && std::isfinite(piece.weight))) {
                error = "must not be negative, got " + value.dump();
                ok = false;
            }
        } else if (key == "caption") {
            ok = FieldCodec<std::string>::Read(value, piece.caption, ctx, error);
        } else if (key == "color") {
            ok = FieldCodec<Color>::Read(value, piece.color, ctx, error);
        } else if (key == "wordId") {
            ok = FieldCodec<int>::Read(value, piece.wordId, ctx, error);
        } else if (key == "textColor") {
            ok = FieldCodec<Color>::Read(value, piece.textColor, ctx, error);
        } else {
            error = "unknown key; one of: icon label amount weight caption wordId color textColor";
            ok = false;
        }
        if (!ok) {
            error = key + ": " + error;
            return false;
        }
    }
    return true;
}

bool ReadPieces(const Json& j, std::vector<WheelPiece>& out, FieldContext& ctx, std::string& error) {
    if (!j.is_array()) {
        error = ExpectedError(j, "an array of pieces");
        return false;
    }
    if (j.empty()) {
        error = "a wheel needs at least one piece";
        return false;
    }
    out.assign(j.size(), WheelPiece{});
    double sum = 0.0;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!ReadPiece(j[i], out[i], ctx, error)) {
            // Each level adds its own part of the path, so a bad weight in the third piece reads
            // "[2]/weight: must not be negative, got -1".
            error = "[" + std::to_string(i) + "]/" + error;
            return false;
        }
        sum += out[i].weight;
    }
    // No single weight can be negative here, so a sum of 0 means that all of them are 0.
    if (sum <= 0.0) {
        error = "the weights sum to 0: no piece could ever win";
        return false;
    }
    return true;
}

}  // namespace

void PrizeWheel::Reflect(TypeBuilder<PrizeWheel>& type) {
    // Each custom reader first lets the codec parse the value and then checks its range. The
    // method exposed as "Spin" is SpinNow, the wrapper that drops the bool result.
    type.Field("pieces", &PrizeWheel::pieces, ReadPieces)
        .Field("duration", &PrizeWheel::duration,
               [](const Json& j, float& out, FieldContext& ctx, std::string& e) {
                   if (!FieldCodec<float>::Read(j, out, ctx, e)) return false;
                   if (out >= 0.0f && std::isfinite(out)) return true;
                   e = "must not be negative, got " + j.dump();
                   return false;
               })
        .Field("turns", &PrizeWheel::turns,
               [](const Json& j, int& out, FieldContext& ctx, std::string& e) {
                   if (!FieldCodec<int>::Read(j, out, ctx, e)) return false;
                   if (out >= 1 && out <= 100) return true;
                   e = "must lie between 1 and 100, got " + j.dump();
                   return false;
               })
        .Field("tickSound", &PrizeWheel::tickSound)
        .Method("Spin", &PrizeWheel::SpinNow);
}

void PrizeWheel::OnCreate() {
    if (pieces.empty()) LogError("no pieces: the wheel cannot spin");
    Build();
}

// Without pieces the whole circle counts as one slice, which keeps the divisions by this value
// away from zero.
float PrizeWheel::SliceDegrees() const { return pieces.empty() ? 360.0f : 360.0f / static_cast<float>(pieces.size()); }

void PrizeWheel::Build() {
    World& world = GetWorld();
    GameObject* discObject = world.CreateObject("Disc", &Owner());
    auto* rect = discObject->AddComponent<LayoutRect>();
    rect->Stretch();
    disc = rect;
    // The face does not change while it turns: drawn once, then turned as one picture.
    discObject->AddComponent<CachedLayer>()->round = true;
    const float slice = SliceDegrees();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const WheelPiece& piece = pieces[i];
        // Each slice is a pie from the top clockwise, turned clockwise to its place.
        GameObject* sliceObject = world.CreateObject("Slice " + std::to_string(i + 1), discObject);
        auto* sliceRect = sliceObject->AddComponent<LayoutRect>();
        sliceRect->Stretch();
        // Negative rotation is clockwise. With 8 pieces a slice is 45 degrees, so the third one (i
        // = 2) sits at -90.
        sliceRect->rotation = -slice * static_cast<float>(i);
        auto* image = sliceObject->AddComponent<Image>();
        image->shape = ImageShape::RADIAL_FILL;
        image->fillAmount = 1.0f / static_cast<float>(pieces.size());
        image->fillClockwise = true;
        image->color = piece.color;
        image->raycastTarget = false;

        // The caption reads outward along the slice's middle, its icon nearer the rim.
        const float middle = slice * (static_cast<float>(i) + 0.5f);
        // Angles run clockwise from the top, hence sine for x and cosine for y. With 2 pieces the
        // first middle is 90 degrees, and a radius of 0.55 puts the caption's anchor at (0.775,
        // 0.5), right of the centre.
        const float radians = middle * kPi / 180.0f;
        auto place = [&](GameObject* o, float radius, Vec2 size) {
            auto* r = o->AddComponent<LayoutRect>();
            r->anchorMin =
                r->anchorMax = {0.5f + 0.5f * radius * std::sin(radians), 0.5f + 0.5f * radius * std::cos(radians)};
            r->sizeDelta = size;
            r->rotation = -middle;
        };
        // Caption and icon are children of the disc, not of the slice: their anchors and rotation
        // already hold the full angle, and the slice's own rotation would be added on top.
        GameObject* caption = world.CreateObject("Caption", discObject);
        place(caption, 0.55f, {200.0f, 80.0f});
        auto* text = caption->AddComponent<TextLabel>();
        text->text = piece.caption.empty() ? std::to_string(piece.amount) + " " + piece.label : piece.caption;
        text->fontSize = 46.0f;
        text->shrinkToFit = true;
        text->minSize = 24.0f;
        text->maxSize = 46.0f;
        text->color = piece.textColor;
        // The text set above stays visible until a language is set; after that the word replaces
        // it.
        if (piece.wordId >= 0) caption->AddComponent<LocalizedLabel>()->wordId = piece.wordId;
        if (!piece.icon.empty()) {
            GameObject* icon = world.CreateObject("Icon", discObject);
            place(icon, 0.82f, {70.0f, 70.0f});
            auto* iconImage = icon->AddComponent<Image>();
            iconImage->shape = ImageShape::SPRITE;
            iconImage->sprite = piece.icon;
            iconImage->preserveAspect = true;
            iconImage->raycastTarget = false;
        }
    }
}

float PrizeWheel::ChancePercent(int index) const {
    if (index < 0 || index >= static_cast<int>(pieces.size())) return 0.0f;
    double sum = 0.0;
    for (const WheelPiece& piece : pieces) sum += piece.weight;
    return sum > 0.0 ? static_cast<float>(100.0 * pieces[static_cast<std::size_t>(index)].weight / sum) : 0.0f;
}

// Walks the pieces, taking each weight off the scaled draw until the rest falls inside one.
// Weights 1, 0, 3 with r = 0.5 give 2 of 4: past the first piece 1 is left, the second is skipped,
// and 1 < 3 picks index 2. The result is -1 when no weight is positive.
int PrizeWheel::PickByWeight(float r) const {
    double sum = 0.0;
    for (const WheelPiece& piece : pieces) sum += piece.weight;
    double at = static_cast<double>(r) * sum;
    int last = -1;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // Skipping these also keeps `last` on a piece that can win, so the fallback after the loop
        // cannot return one of weight 0.
        if (pieces[i].weight <= 0.0f) continue;
        last = static_cast<int>(i);
        if (at < pieces[i].weight) return last;
        at -= pieces[i].weight;
    }
    return last;  // rounding at the very top end
}

long long PrizeWheel::BorderIndex(float degrees) const {
    // Floor, not truncation, so that crossing 0 counts as a border: with 45-degree slices, -10
    // gives -1 and 10 gives 0.
    return static_cast<long long>(std::floor(degrees / SliceDegrees()));
}

int PrizeWheel::PieceAtPointer() const {
    if (pieces.empty()) return -1;
    // Turned clockwise by t, the pointer at the top sees the disc's angle -t.
    float angle = std::fmod(-turned, 360.0f);
    if (angle < 0.0f) angle += 360.0f;
    // With 8 pieces and a turn of 100, the angle is 260 and 260 / 45 gives index 5. A tiny
    // negative angle can round up to exactly 360 after the addition, which would index one past
    // the end; the clamp below catches that.
    const int index = static_cast<int>(angle / SliceDegrees());
    return index < static_cast<int>(pieces.size()) ? index : static_cast<int>(pieces.size()) - 1;
}

void PrizeWheel::SetTurn(float degrees) {
    // Must be taken before the new turn is stored, as the ticks come from the difference between
    // the two.
    const long long before = BorderIndex(turned);
    turned = degrees;
    if (LayoutRect* rect = disc.Get()) rect->rotation = -std::fmod(turned, 360.0f);
    // Turns set outside a spin move the disc silently.
    if (!tickSound || !spinning) return;
    // One tick per border passed, however many a long frame passes (a slow device at 20 fps
    // passes several at the start of a spin).
    // No spin passes more borders than its turns hold; a turn set from outside cannot flood the mixer.
    const long long most = static_cast<long long>(pieces.size()) * (turns + 1);
    const long long passed = std::min(std::llabs(BorderIndex(turned) - before), most);
    AudioPlayer* player = Owner().GetComponent<AudioPlayer>();
    for (long long i = 0; i < passed; ++i) {
        if (player) {
            player->PlayOneShot(tickSound);
        } else {
            AudioDevice::Get().Play(tickSound, false, AudioPlayer::EffectsOn() ? 1.0f : 0.0f);
        }
    }
}

bool PrizeWheel::Spin() {
    if (spinning || pieces.empty()) return false;
    spinning = true;
    winner = PickByWeight(Random::Value());
    const float slice = SliceDegrees();
    // Maps the draw from [0, 1) to 0.1 up to 0.9 of the slice, which keeps the stop clear of both
    // borders.
    const float inside = kBorderMargin + (1.0f - 2.0f * kBorderMargin) * Random::Value();
    // The pointer sees disc angle a when the disc has turned 360 k - a clockwise.
    const float target = slice * (static_cast<float>(winner) + inside);
    // Only the angle matters: starting from it keeps the numbers small however many spins came
    // before, so the float arithmetic below stays exact to well under a degree.
    turned = std::fmod(turned, 360.0f);
    // Assigned directly instead of through SetTurn: the wheel already counts as spinning, and the
    // jump back to a small angle would be heard as ticks.
    if (turned < 0.0f) turned += 360.0f;
    const float start = turned;
    // The first stop at or after the start that shows the target, then whole turns until the
    // minimum is met. With 8 pieces, 5 turns, start 30, winner 2 and inside 0.5, the target is
    // 112.5 and the first end 247.5. That is only 217.5 of travel, so 5 turns are added, giving
    // 2047.5. Travel thus stays below turns + 1 full turns, the bound SetTurn uses for its ticks.
    float end = std::ceil((start + target) / 360.0f) * 360.0f - target;
    const float atLeast = 360.0f * static_cast<float>(turns);
    if (end - start < atLeast) end += 360.0f * std::ceil((atLeast - (end - start)) / 360.0f);

    GetWorld().Tweens().To(*this, kTurn, end, duration).SetEase(Ease::OUT_QUART).OnComplete([this] { End(); });
    if (onSpinStart) {
        // Called through a copy, so a handler that reassigns onSpinStart does not destroy the
        // function it is running in.
        auto handler = onSpinStart;
        handler();
    }
    return true;
}

void PrizeWheel::End() {
    // Cleared before the handler runs, so the handler may start the next spin itself.
    spinning = false;
    SpinEndHandler handler = std::move(onSpinEnd);
    onSpinStart = nullptr;
    onSpinEnd = nullptr;
    // The handler gets a reference into the piece list, so it must not use the piece after
    // changing that list.
    if (handler && winner >= 0) handler(pieces[static_cast<std::size_t>(winner)]);
}

}  // namespace qd
