#include "rewards/luckyspin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "ads/admanager.h"
#include "content/Constants.h"
#include "content/Informations.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/InputRouter.h"
#include "engine/services/PreferenceBatch.h"
#include "engine/services/PreferenceStore.h"

namespace qd {
namespace {

constexpr const char* kHeartLabel = "heart";
constexpr const char* kCoinLabel = "UC";

void SetShown(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void luckyspin::Reflect(TypeBuilder<luckyspin>& type) {
    type.Field("spinbtn", &luckyspin::spinbtn)
        .Field("watchvideobtn", &luckyspin::watchvideobtn)
        .Field("prizeWheel", &luckyspin::prizeWheel)
        .Field("exitbtn", &luckyspin::exitbtn)
        .Field("spintime", &luckyspin::spintime)
        .Field("heartCounter", &luckyspin::heartCounter)
        .Field("chanceText", &luckyspin::chanceText)
        .Method("spinthewheel", &luckyspin::spinthewheel)
        .Method("Watchad", &luckyspin::Watchad)
        .Method("givefreespin", &luckyspin::givefreespin)
        .Method("dealybutton", &luckyspin::dealybutton)
        .Method("DisplayTime", &luckyspin::DisplayTime);
}

std::string luckyspin::FormatTime(float seconds) {
    if (!(seconds > 0.0f)) seconds = 0.0f;
    const int minutes = static_cast<int>(std::floor(seconds / 60.0f));
    const int rest = static_cast<int>(std::floor(std::fmod(seconds, 60.0f)));
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, rest);
    return text;
}

std::string luckyspin::EncodePrize(const WheelPiece& piece) { return std::to_string(piece.amount) + " " + piece.label; }

bool luckyspin::DecodePrize(const std::string& text, std::string& label, int& amount) {
    const auto space = text.find(' ');
    if (space == std::string::npos || space == 0) return false;
    try {
        std::size_t used = 0;
        amount = std::stoi(text.substr(0, space), &used);
        if (used != space) return false;
    } catch (const std::exception&) {
        return false;
    }
    label = text.substr(space + 1);
    return true;
}

void luckyspin::OnCreate() {
    // A spin the game did not see to its end is paid now, once.
    const std::string pending = Prefs::GetString(PrefKeys::SPIN_PRIZE);
    if (!pending.empty()) {
        std::string label;
        int amount = 0;
        if (DecodePrize(pending, label, amount)) {
            LogInfo("paying the prize of a spin cut short: " + pending);
            Pay(label, amount);
        } else {
            LogError("the saved prize \"" + pending + "\" names no piece; dropped");
            Prefs::SetString(PrefKeys::SPIN_PRIZE, "");
        }
    }
    if (!prizeWheel) LogError("no prizeWheel");
    FillChances();
    InputRouter::AddKeyHandler(
        *this, [this](std::string_view key) { return key == "back" && prizeWheel && prizeWheel->IsSpinning(); });
}

void luckyspin::FillChances() {
    TextLabel* label = chanceText.Get();
    PrizeWheel* wheel = prizeWheel.Get();
    if (!label || !wheel) return;
    std::string text;
    const std::size_t perLine = (wheel->pieces.size() + 1) / 2;
    for (std::size_t i = 0; i < wheel->pieces.size(); ++i) {
        const WheelPiece& piece = wheel->pieces[i];
        const float percent = wheel->ChancePercent(static_cast<int>(i));
        char number[32];
        if (std::fabs(percent - std::round(percent)) < 0.05f) {
            std::snprintf(number, sizeof number, "%.0f%%", static_cast<double>(percent));
        } else {
            std::snprintf(number, sizeof number, "%.1f%%", static_cast<double>(percent));
        }
        // Two lines, broken between entries, never inside one.
        if (i == perLine) {
            text += "\n";
        } else if (i > 0) {
            text += "   ";
        }
        text +=
            (piece.caption.empty() ? std::to_string(piece.amount) + " " + piece.label : piece.caption) + " " + number;
    }
    label->text = text;
}

void luckyspin::OnActivate() {
    if (Prefs::GetInt(PrefKeys::FIRST_TIME_SPIN) != 1) return;
    const bool waiting = Informations::SpinWait() > 0.0f;
    if (Button* b = spinbtn.Get()) SetShown(&b->Owner(), !waiting);
    if (Button* b = watchvideobtn.Get()) SetShown(&b->Owner(), waiting);
}

void luckyspin::OnFrame() {
    if (Prefs::GetInt(PrefKeys::FIRST_TIME_SPIN) == 1) {
        float wait = Informations::SpinWait();
        if (wait > 0.0f) {
            wait -= GetWorld().Time().deltaTime;
            if (wait < 0.0f) wait = 0.0f;
            Prefs::SetFloat(PrefKeys::SPIN_TIME, wait);
            DisplayTime(wait);
            if (Button* b = spinbtn.Get()) SetShown(&b->Owner(), false);
        } else {
            if (Button* b = spinbtn.Get()) {
                SetShown(&b->Owner(), true);
                b->interactable = true;
            }
            if (Button* b = watchvideobtn.Get()) SetShown(&b->Owner(), false);
        }
    }
    DisplayTime(Informations::SpinWait());
}

void luckyspin::DisplayTime(float timeToDisplay) {
    // Bound, so any float may come: no wait is shorter than none or longer than a full one.
    timeToDisplay = timeToDisplay > 0.0f ? std::min(timeToDisplay, Informations::kMaxSpinWait) : 0.0f;
    if (TextLabel* label = spintime.Get()) label->text = FormatTime(timeToDisplay);
}

void luckyspin::spinthewheel() {
    PrizeWheel* wheel = prizeWheel.Get();
    if (!wheel) {
        LogError("spinthewheel", "no prizeWheel");
        return;
    }
    // A press that came with the one that started this spin: the spin and its saves are that one's.
    if (wheel->IsSpinning()) return;
    PreferenceBatch batch;
    Prefs::SetInt(PrefKeys::FIRST_TIME_SPIN, 1);
    Prefs::SetFloat(PrefKeys::SPIN_TIME, kWaitSeconds);
    if (wheel->Spin())
        Prefs::SetString(PrefKeys::SPIN_PRIZE,
                         EncodePrize(wheel->pieces[static_cast<std::size_t>(wheel->WinnerIndex())]));
    if (!batch.Commit()) LogError("spinthewheel", "the spin could not be saved");

    if (Button* b = spinbtn.Get()) b->interactable = false;
    SetShown(exitbtn.Get(), false);
    wheel->onSpinStart = [] {};
    wheel->onSpinEnd = [self = Ref<luckyspin>(this)](const WheelPiece& piece) {
        if (self) self->OnPrize(piece);
    };
}

int luckyspin::Pay(const std::string& label, int amount) {
    PreferenceBatch batch;
    int hearts = -1;
    if (label == kHeartLabel) {
        hearts = Informations::AddHearts(amount);
    } else if (label == kCoinLabel) {
        Informations::AddCoins(amount);
    }
    Prefs::SetString(PrefKeys::SPIN_PRIZE, "");
    // Not on disk yet: the prize is the player's in this run and reaches the save whole with its
    // clearing, or not at all (then it is paid at the next start).
    if (!batch.Commit()) LogError("the prize is not saved yet; it is kept and saved whole later");
    return hearts;
}

void luckyspin::OnPrize(const WheelPiece& piece) {
    // Paid already (at a restart between the start and now) when nothing is saved.
    if (!Prefs::GetString(PrefKeys::SPIN_PRIZE).empty()) {
        const int hearts = Pay(piece.label, piece.amount);
        if (hearts >= 0) {
            if (Heart* counter = heartCounter.Get()) {
                if (TextLabel* text = counter->heartText.Get()) text->text = std::to_string(hearts);
            }
        }
    }
    if (Prefs::GetInt(PrefKeys::FIRST_TIME_SPIN) == 1 && Informations::SpinWait() > 0.0f) dealybutton();
    SetShown(exitbtn.Get(), true);
}

void luckyspin::dealybutton() {
    if (Button* b = watchvideobtn.Get()) SetShown(&b->Owner(), true);
    if (TextLabel* label = spintime.Get()) SetShown(&label->Owner(), true);
}

void luckyspin::Watchad() {
    if (admanager* ads = admanager::instance.Get()) {
        ads->ShowRewardedVideAdGeneric(2);
    } else {
        LogError("Watchad", "no advertising facade");
    }
}

void luckyspin::givefreespin() { Prefs::SetFloat(PrefKeys::SPIN_TIME, 0.0f); }

}  // namespace qd
