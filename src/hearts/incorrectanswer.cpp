/*
 * Runs the offer panel from opening to its one outcome. Open stores two callbacks and activates
 * the panel; after that either Close runs `closed` or the payout runs `paid`, and each drops the
 * other.
 */
#include "hearts/incorrectanswer.h"

#include <string_view>
#include <utility>

#include "ads/admanager.h"
#include "content/Announcements.h"
#include "content/Informations.h"
#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/KeyHandlers.h"

namespace qd {

void incorrectanswer::Reflect(TypeBuilder<incorrectanswer>& type) {
    type.Field("watchad", &incorrectanswer::watchad)
        .Method("Watchincad", &incorrectanswer::Watchincad)
        .Method("giveincreard", &incorrectanswer::giveincreard)
        .Method("Close", &incorrectanswer::Close);
}

void incorrectanswer::OnCreate() {
    // Back closes the offer, as its close button does (the router asks only while it is open).
    KeyHandlers::Add(*this, [this](std::string_view key) {
        if (key != "back") return false;
        Close();
        return true;
    });
}

void incorrectanswer::OnActivate() {
    if (admanager* ads = admanager::instance.Get()) {
        ads->ShowGenericVideoAd();
    } else {
        LogError("no advertising facade for the interstitial");
    }
    if (Button* button = watchad.Get()) {
        button->interactable = true;
    } else {
        LogError("no watchad button");
    }
}

void incorrectanswer::Open(std::function<void()> whenPaid, std::function<void()> whenClosed) {
    if (Owner().ActiveSelf()) return;
    paid = std::move(whenPaid);
    closed = std::move(whenClosed);
    // The callbacks are stored before this, so they are in place once the panel is active.
    Owner().SetActive(true);
}

void incorrectanswer::Close() {
    paid = nullptr;
    // Moved out and cleared before the call, with the panel already off, so the callback may call
    // Open again without its new callbacks being wiped.
    auto done = std::move(closed);
    closed = nullptr;
    Owner().SetActive(false);
    if (done) done();
}

void incorrectanswer::Watchincad() {
    if (admanager* ads = admanager::instance.Get()) {
        ads->ShowRewardedVideo(RewardKind::WRONG_ANSWER_HEART);
    } else {
        LogError("Watchincad", "no advertising facade");
    }
}

void incorrectanswer::giveincreard() {
    // The heart is added even if the panel was closed while the video ran; Close has then cleared
    // `paid`, so no callback follows.
    Informations::AddHearts(1);
    AnnounceHearts(1);
    if (Button* button = watchad.Get()) button->interactable = false;
    auto done = std::move(paid);
    paid = nullptr;
    closed = nullptr;
    if (Owner().ActiveSelf()) Owner().SetActive(false);
    if (done) done();
}

}  // namespace qd
