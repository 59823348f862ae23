/*
 * Shows the saved heart count and animates its changes. The save is the authority: OnFrame copies
 * it to the label unless `counting` is above zero, which means AddHeart or CountUpFrom is stepping
 * through intermediate numbers. Roll is the animation they share with SubtractHeart: the old
 * number leaves, the new one is fetched while the text is invisible, and it comes in. OnCreate has
 * to run first, as it records the authored position that Show and Hide work from.
 */
#include "hearts/Heart.h"

#include <algorithm>
#include <string>
#include <utility>

#include "content/Informations.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/TweenProperties.h"
#include "hearts/HeartClock.h"
#include "ui/PopupController.h"

namespace qd {

namespace {

// The number rolls vertically only; x stays where it was authored.
constexpr TweenProperty<LayoutRect, float> kAnchoredY{[](const LayoutRect& r) { return r.anchoredPosition.y; },
                                                      [](LayoutRect& r, const float& y) { r.anchoredPosition.y = y; }};
constexpr float kRollDistance = 40.0f;
// A whole roll takes two halves, 0.4 s, which fits in the 0.5 s that AddHeart leaves between its
// rolls.
constexpr float kHalfRoll = 0.2f;

int CodePoints(const std::string& text) { return static_cast<int>(utf8::CodePointCount(text)); }

}  // namespace

void Heart::OnCreate() {
    if (GameObject* effect = heartEffectImageObject.Get()) effect->SetActive(false);
    rectTranform = Owner().GetComponent<LayoutRect>();
    // Recorded before Hide moves the counter. The size is the authored one, so the hiding distance
    // stays the same when AutofitText later resizes the rectangle.
    if (LayoutRect* rect = rectTranform.Get()) {
        currentAnchoredPosition = rect->anchoredPosition;
        currentAnchoredSize = rect->sizeDelta;
    }
    opacityGroup = Owner().GetComponent<OpacityGroup>();
    audioSource = Owner().GetComponent<AudioPlayer>();
    if (!opacityGroup) LogError("the object has no OpacityGroup");
    if (!heartText) LogError("no heartText");
    Hide(0.0f);
}

void Heart::OnFrame() {
    ShowWait();
    // During a count the label is behind the save on purpose; copying the save now would jump
    // straight to the final number.
    if (counting > 0) return;
    TextLabel* label = heartText.Get();
    if (!label) return;
    std::string saved = std::to_string(Informations::HeartAmount());
    if (label->text == saved) return;
    label->text = std::move(saved);
    AutofitText();
}

void Heart::ShowWait() {
    TextLabel* label = waitText.Get();
    if (!label) return;
    // A negative value means there is no wait to show, and the label is switched off.
    const std::int64_t wait = HeartClock::SecondsToNext();
    // Under the counter lies a popup's title when one is open beside it (the menu keeps its
    // counters above its popups): the wait steps aside then.
    bool popupOpen = false;
    // Only direct children of the parent are looked at, so a popup nested deeper does not hide the
    // wait.
    if (GameObject* parent = Owner().Parent()) {
        parent->ForEachChild([&popupOpen](GameObject& child) {
            if (child.ActiveInHierarchy() && child.GetComponent<PopupController>()) popupOpen = true;
        });
    }
    label->Owner().SetActive(wait >= 0 && !popupOpen);
    if (wait < 0) return;
    char text[16];
    // FormatWait fills the buffer as part of the comparison, and the label is written only when
    // the wording has changed.
    if (label->text != HeartClock::FormatWait(wait, text)) label->text = text;
}

// Changes the label only, not the save; unless a count is running, the next OnFrame puts the saved
// number back.
void Heart::SetHeartAmount(int heartAmount) {
    TextLabel* label = heartText.Get();
    if (!label) {
        LogError("no heartText to show " + std::to_string(heartAmount));
        return;
    }
    label->text = std::to_string(heartAmount);
    AutofitText();
}

void Heart::AutofitText() {
    TextLabel* label = heartText.Get();
    if (!label) return;
    // Each code point gets 35 units: "128" makes the text 105 wide and the counter 205.
    float width = 35.0f * static_cast<float>(CodePoints(label->text));
    if (LayoutRect* rect = rectTranform.Get()) rect->sizeDelta = {width + 100.0f, 64.0f};
    if (LayoutRect* textRect = label->Owner().GetComponent<LayoutRect>()) textRect->sizeDelta = {width, 64.0f};
}

void Heart::Show(float duration) {
    Owner().SetActive(true);
    // The number and the wait are refreshed before the counter becomes visible, so it does not
    // open on old values.
    SetHeartAmount(Informations::HeartAmount());
    ShowWait();
    LayoutRect* rect = rectTranform.Get();
    OpacityGroup* group = opacityGroup.Get();
    if (duration <= 0.0f) {
        if (rect) rect->anchoredPosition = currentAnchoredPosition;
        if (group) group->alpha = 1.0f;
        return;
    }
    TweenEngine& tweens = GetWorld().Tweens();
    if (rect) tweens.To(*rect, kAnchoredPosition, currentAnchoredPosition, duration).SetEase(Ease::OUT_BOUNCE);
    if (group) tweens.To(*group, kOpacity, 1.0f, duration);
}

void Heart::Hide(float duration) {
    // The hidden place is one authored height away: y -20 with a height of 64 gives 44.
    Vec2 hidden{currentAnchoredPosition.x, currentAnchoredPosition.y + currentAnchoredSize.y};
    OpacityGroup* group = opacityGroup.Get();
    if (duration <= 0.0f || !group) {
        if (group) group->alpha = 0.0f;
        if (LayoutRect* rect = rectTranform.Get()) rect->anchoredPosition = hidden;
        Owner().SetActive(false);
        return;
    }
    // The counter moves to its hidden place only once it is fully transparent, so the jump is not
    // seen.
    GetWorld().Tweens().To(*group, kOpacity, 0.0f, duration).SetLink(*this).OnComplete([this, hidden] {
        if (LayoutRect* rect = rectTranform.Get()) rect->anchoredPosition = hidden;
        Owner().SetActive(false);
    });
}

// The spend is not saved at the call. The roll starts after 0.5 s, the save changes at its turn at
// about 0.7 s, the roll ends at 0.9 s and the callback follows at about 1.9 s. The burst runs
// beside this and does not delay it.
void Heart::SubtractHeart(AfterSubtractHeart callback) {
    TweenEngine& tweens = GetWorld().Tweens();
    GameObject* effect = heartEffectImageObject.Get();
    LayoutRect* effectRect = effect ? effect->GetComponent<LayoutRect>() : nullptr;
    Image* effectImage = effect ? effect->GetComponent<Image>() : nullptr;
    if (!Informations::DecorativeEffects()) {
        // Reduced effects: the count still changes, without the burst.
    } else if (effectRect && effectImage) {
        effect->SetActive(true);
        tweens.To(*effectRect, kUniformScale, 3.0f, 1.0f);
        tweens.To(*effectImage, kImageAlpha, 0.0f, 1.0f).SetLink(*effect).OnComplete([effectRect, effectImage, effect] {
            // Both 1 s tweens end in this frame's tween phase, the scale one first (it was made first).
            effectRect->scale = {1.0f, 1.0f};
            // Scale and alpha go back to their starting values so that the next burst begins from
            // a visible image of normal size.
            effectImage->color.a = 1.0f;
            effect->SetActive(false);
        });
    } else {
        LogError("no effect image with an Image to burst");
    }

    // The lambdas are mutable so that the callback can be moved from one stage to the next; a
    // const capture would be copied.
    After(0.5f, [this, done = std::move(callback)]() mutable {
        ChangeTextAnimation(false, [this, done = std::move(done)]() mutable {
            After(1.0f, [done = std::move(done)] {
                if (done) done();
            });
        });
    });
}

void Heart::NotEnough(AfterSubtractHeart callback) {
    if (AudioPlayer* player = audioSource.Get()) {
        player->PlayOneShot(notEnoughFX);
    } else {
        LogError("no AudioPlayer for the buzzer");
    }
    LayoutRect* rect = rectTranform.Get();
    if (!rect) {
        LogError("no layout rectangle to shake");
        return;
    }
    // The punch is along x only, and the callback waits for its end, 1 s later.
    GetWorld()
        .Tweens()
        .Punch(*rect, kPosition3, Vec3{20.0f, 0.0f, 0.0f}, 1.0f, 7, 1.0f)
        .SetLink(*this)
        .OnComplete([done = std::move(callback)] {
            if (done) done();
        });
}

void Heart::AddHeart(int heartAmount, std::function<void()> callback) {
    if (heartAmount <= 0) {
        LogError("AddHeart", "nothing to add (" + std::to_string(heartAmount) + ")");
        if (callback) callback();
        return;
    }
    // The whole amount is saved at once (kept within the cap, without overflow): a game killed
    // during the count keeps every heart. Only the number counts up, in three rolls to it.
    const int after = Informations::AddHearts(heartAmount);
    // A number rather than a flag, so that overlapping counts each hold OnFrame off until their
    // own last step.
    ++counting;
    Sequence& steps = GetWorld().Tweens().NewSequence();
    // Rolls through the last three numbers whatever the amount: going from 7 to 12 shows 10, 11
    // and 12. Near zero the numbers are held at 0, so a result of 1 shows 0, 0 and 1.
    for (int i = 2; i >= 0; --i) {
        steps.AppendCallback([this, shown = std::max(0, after - i)] { RollTextTo(shown); }).AppendInterval(0.5f);
    }
    steps.AppendCallback([this, done = std::move(callback)] {
        --counting;
        if (done) done();
    });
    steps.SetTarget(*this);
}

void Heart::CountUpFrom(int shown, float hold, float seconds) {
    TweenEngine& tweens = GetWorld().Tweens();
    // A second payout during a count takes over from there.
    if (payoutCount != 0) {
        // A killed sequence does not reach its closing step, so its share of `counting` is given
        // back here; otherwise OnFrame would stay held off.
        tweens.KillTween(payoutCount);
        payoutCount = 0;
        --counting;
    }
    const int saved = Informations::HeartAmount();
    // A start above the save is pulled down to it and then has nothing to count; OnFrame shows the
    // saved number.
    shown = std::clamp(shown, 0, saved);
    if (shown >= saved) return;
    // Raised before the old number is shown, or the next frame would overwrite it with the saved
    // one.
    ++counting;
    SetHeartAmount(shown);
    // Counts the whole 0.4 s rolls that fit: 1 s has room for 2, and anything shorter than one
    // roll still gets 1.
    const int room = std::max(1, static_cast<int>(seconds / (2.0f * kHalfRoll)));
    const int rolls = std::min({saved - shown, 3, room});
    Sequence& steps = tweens.NewSequence();
    steps.AppendInterval(hold);
    for (int k = 1; k <= rolls; ++k) {
        // Integer steps that end exactly on the saved amount: from 10 to 15 in 3 rolls gives 11,
        // 13 and 15. There are no more rolls than hearts to add, so each one raises the number.
        const int to = shown + (saved - shown) * k / rolls;
        steps.AppendCallback([this, to] { RollTextTo(to); }).AppendInterval(seconds / static_cast<float>(rolls));
    }
    // The last roll writes its number half a roll after it starts: rest only once it has.
    steps.AppendInterval(kHalfRoll).AppendCallback([this] {
        payoutCount = 0;
        --counting;
    });
    steps.SetTarget(*this);
    // Kept so that a later call can stop this count; 0 means none is running.
    payoutCount = steps.Id();
}

void Heart::RollTextTo(int shown) {
    Roll([shown] { return shown; }, {});
}

// The save is read and written at the roll's turn, not at the call, so the change applies to
// whatever is held then. The amount is read back afterwards, so the label shows what the store
// kept.
void Heart::ChangeTextAnimation(bool isAdd, std::function<void()> completion) {
    Roll(
        [this, isAdd] {
            int amount = Informations::HeartAmount() + (isAdd ? 1 : -1);
            if (amount < 0) {
                // Two spends raced for the last heart; the count stays at zero.
                LogError("no heart left to spend; the count stays at 0");
                amount = 0;
            }
            Informations::SetHeartAmount(amount);
            return Informations::HeartAmount();
        },
        std::move(completion));
}

// `numberAtTurn` runs once, halfway through, and may change the save as ChangeTextAnimation does;
// `completion` runs when the new number has settled, 0.4 s after the start.
void Heart::Roll(std::function<int()> numberAtTurn, std::function<void()> completion) {
    TextLabel* label = heartText.Get();
    LayoutRect* textRect = label ? label->Owner().GetComponent<LayoutRect>() : nullptr;
    if (!label || !textRect) {
        LogError("no heartText to roll");
        return;
    }
    TweenEngine& tweens = GetWorld().Tweens();
    // The move is made before the fade of equal length, so it has finished when the fade's
    // completion places the text at the other side. In the reverse order the move's last step
    // could overwrite that position.
    tweens.To(*textRect, kAnchoredY, -kRollDistance, kHalfRoll);
    tweens.To(*label, kTextAlpha, 0.0f, kHalfRoll)
        .SetLink(*this)
        .OnComplete([this, label, textRect, number = std::move(numberAtTurn), done = std::move(completion)]() mutable {
            label->text = std::to_string(number());
            AutofitText();
            textRect->anchoredPosition.y = kRollDistance;
            TweenEngine& t = GetWorld().Tweens();
            t.To(*textRect, kAnchoredY, 0.0f, kHalfRoll);
            t.To(*label, kTextAlpha, 1.0f, kHalfRoll).SetLink(*this).OnComplete([done = std::move(done)] {
                if (done) done();
            });
        });
}

// The names SubtractHeart, NotEnough and AddHeart lead to the Now methods, so a binding does not
// reach the callback-taking methods of the same names.
void Heart::Reflect(TypeBuilder<Heart>& type) {
    type.Field("heartEffectImageObject", &Heart::heartEffectImageObject)
        .Field("heartText", &Heart::heartText)
        .Field("notEnoughFX", &Heart::notEnoughFX)
        .Field("waitText", &Heart::waitText)
        .Field("countsPayouts", &Heart::countsPayouts)
        .Method("SetHeartAmount", &Heart::SetHeartAmount)
        .Method("Show", &Heart::Show)
        .Method("Hide", &Heart::Hide)
        .Method("SubtractHeart", &Heart::SubtractHeartNow)
        .Method("NotEnough", &Heart::NotEnoughNow)
        .Method("AddHeart", &Heart::AddHeartNow);
}

}  // namespace qd
