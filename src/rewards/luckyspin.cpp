/*
 * Runs a prize wheel with a wait between spins, and records each prize before the wheel has
 * stopped. spinthewheel draws the winner and saves it together with the new wait; OnPrize pays it
 * at the end of the spin, and Pay clears the record. A record still there in OnCreate belongs to
 * an unfinished spin and is paid then. The wait counts down in `wait`, while `writtenWait` holds
 * the value last seen in the store, so OnFrame can tell a write from elsewhere by the difference.
 */
#include "rewards/luckyspin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "ads/admanager.h"
#include "content/Announcements.h"
#include "content/Constants.h"
#include "content/Informations.h"
#include "content/WordIDs.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/KeyHandlers.h"
#include "engine/services/Localization.h"
#include "engine/services/Prefs.h"
#include "ui/PayoutFlight.h"

namespace qd {
namespace {

// Pay compares piece labels with these two exactly. A piece with another label pays nothing,
// though its record is still cleared.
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
        .Field("waitCaption", &luckyspin::waitCaption)
        .Field("notice", &luckyspin::notice)
        .Method("spinthewheel", &luckyspin::spinthewheel)
        .Method("Watchad", &luckyspin::Watchad)
        .Method("givefreespin", &luckyspin::givefreespin)
        .Method("dealybutton", &luckyspin::dealybutton)
        .Method("DisplayTime", &luckyspin::DisplayTime);
}

// Whole minutes and whole seconds, both rounded down: 125.9 gives 2 and 5, shown as "02:05".
// Callers keep the value bounded, because converting a huge float to int is undefined.
std::string luckyspin::FormatTime(float seconds) {
    // Written as a negation so that a NaN, which fails every comparison, becomes zero as a
    // negative value does.
    if (!(seconds > 0.0f)) seconds = 0.0f;
    const int minutes = static_cast<int>(std::floor(seconds / 60.0f));
    const int rest = static_cast<int>(std::floor(std::fmod(seconds, 60.0f)));
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, rest);
    return text;
}

// The amount comes first, as in "10 UC", so a label may itself contain spaces and still be read
// back whole.
std::string luckyspin::EncodePrize(const WheelPiece& piece) { return std::to_string(piece.amount) + " " + piece.label; }

// Splits at the first space, so "3 heart" gives 3 and "heart". A text with no space, or with
// nothing before it, is refused. On failure `label` is untouched, but `amount` may already have
// changed.
bool luckyspin::DecodePrize(const std::string& text, std::string& label, int& amount) {
    const auto space = text.find(' ');
    if (space == std::string::npos || space == 0) return false;
    try {
        std::size_t used = 0;
        amount = std::stoi(text.substr(0, space), &used);
        // stoi stops quietly at the first character that is not part of the number. For "3x heart"
        // it uses 1 character where the space is at 2, so the text is refused. A number too large
        // for int throws and is caught below.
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
        // Pay clears the record itself; the other branch has to do so by hand, or the same
        // unreadable text would be reported at every start.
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
    // The handler answers true for "back" only during a spin, the time in which spinthewheel keeps
    // exitbtn hidden as well.
    KeyHandlers::Add(*this,
                     [this](std::string_view key) { return key == "back" && prizeWheel && prizeWheel->IsSpinning(); });
}

void luckyspin::FillChances() {
    TextLabel* label = chanceText.Get();
    PrizeWheel* wheel = prizeWheel.Get();
    if (!label || !wheel) return;
    std::string text;
    // Rounded up, so the first line takes the odd piece: seven pieces give 4 and 3. A single piece
    // gives 1, and no break is added.
    const std::size_t perLine = (wheel->pieces.size() + 1) / 2;
    for (std::size_t i = 0; i < wheel->pieces.size(); ++i) {
        const WheelPiece& piece = wheel->pieces[i];
        const float percent = wheel->ChancePercent(static_cast<int>(i));
        char number[32];
        // Drops a decimal that would print as zero: 12.04 and 11.96 both show as "12%", while 12.5
        // shows as "12.5%".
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
        // A word id of zero or more wins, since it follows the language; then the piece's own
        // caption; then amount and label.
        if (piece.wordId >= 0) {
            text += Localization::Text(piece.wordId);
        } else {
            text += piece.caption.empty() ? std::to_string(piece.amount) + " " + piece.label : piece.caption;
        }
        text += std::string(" ") + number;
    }
    label->text = text;
    chancesLanguage = Localization::Version();
}

// Gives a wait from 0 to kWaitSeconds whatever the store holds. It only reads: a value that is too
// long is logged and left stored as it was.
float luckyspin::SavedWait() const {
    const float saved = Prefs::GetFloat(PrefKeys::SPIN_TIME);
    if (!(saved > 0.0f)) return 0.0f;  // no wait (and a NaN reads as none)
    if (saved <= kWaitSeconds) return saved;
    char text[96];
    std::snprintf(text, sizeof text, "the saved wait of %g s is longer than a wait can be; it reads as %g s",
                  static_cast<double>(saved), static_cast<double>(kWaitSeconds));
    LogError(text);
    return kWaitSeconds;
}

void luckyspin::SaveWait() {
    if (wait == writtenWait) return;
    Prefs::SetFloat(PrefKeys::SPIN_TIME, wait);
    // Moves together with the stored value, or OnFrame would take this write for one from
    // elsewhere.
    writtenWait = wait;
}

// Before the first spin the wheel is ready whatever `wait` says.
bool luckyspin::SpinReady() const { return Prefs::GetInt(PrefKeys::FIRST_TIME_SPIN) != 1 || !(wait > 0.0f); }

void luckyspin::ShowWait() {
    const bool ready = SpinReady();
    if (TextLabel* label = spintime.Get()) {
        std::string text = ready ? Localization::Text(static_cast<int>(WordIDs::spinready)) : FormatTime(wait);
        if (label->text != text) label->text = std::move(text);
    }
    SetShown(waitCaption.Get(), !ready);
}

void luckyspin::OnActivate() {
    wait = SavedWait();
    // Takes the raw stored value, not the bounded one, because OnFrame compares it with the raw
    // value. With an overlong wait stored, the bounded one would look like a new write and be read
    // and logged a second time.
    writtenWait = Prefs::GetFloat(PrefKeys::SPIN_TIME);
    ShowWait();
    // Until the first spin the wait has no say, and the buttons stay as they were set up.
    if (Prefs::GetInt(PrefKeys::FIRST_TIME_SPIN) != 1) return;
    const bool waiting = wait > 0.0f;
    if (Button* b = spinbtn.Get()) SetShown(&b->Owner(), !waiting);
    if (Button* b = watchvideobtn.Get()) SetShown(&b->Owner(), waiting);
}

// Writes the part of a second that OnFrame has not saved yet. OnDestroy does the same, and
// SaveWait skips the write when nothing has changed in between.
void luckyspin::OnDeactivate() { SaveWait(); }

void luckyspin::OnDestroy() { SaveWait(); }

void luckyspin::OnFrame() {
    // A word among the captions follows the language.
    if (Localization::Version() != chancesLanguage) FillChances();
    // The wait counts here, in memory; the save hears of it only when the shown second changes
    // (and when the panel closes), not at every frame. A write from elsewhere (a spin, the free
    // spin's video, a tool) is taken as it comes.
    if (const float stored = Prefs::GetFloat(PrefKeys::SPIN_TIME); stored != writtenWait) {
        wait = SavedWait();
        writtenWait = stored;
    }
    if (Prefs::GetInt(PrefKeys::FIRST_TIME_SPIN) == 1) {
        if (wait > 0.0f) {
            const float before = wait;
            wait = std::max(0.0f, wait - GetWorld().Time().deltaTime);
            // From 61.01 to 60.99 the whole second changes and the wait is saved; from 60.50 to
            // 60.48 it is not. From 0.01 to 0 the whole second stays 0, so the test for zero is
            // what saves the end of the wait.
            if (std::floor(wait) != std::floor(before) || wait == 0.0f) SaveWait();
            if (Button* b = spinbtn.Get()) SetShown(&b->Owner(), false);
        } else {
            if (Button* b = spinbtn.Get()) {
                SetShown(&b->Owner(), true);
                // Undoes the lock spinthewheel put on the button when the last spin began.
                b->interactable = true;
            }
            if (Button* b = watchvideobtn.Get()) SetShown(&b->Owner(), false);
        }
    }
    ShowWait();
}

// Changes the label only, not the wait; ShowWait writes the real state over it on the next frame.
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
    // The first-spin flag, the full wait and the prize are committed together, so the save does
    // not hold a prize without its wait.
    PreferenceBatch batch;
    Prefs::SetInt(PrefKeys::FIRST_TIME_SPIN, 1);
    Prefs::SetFloat(PrefKeys::SPIN_TIME, kWaitSeconds);
    wait = writtenWait = kWaitSeconds;
    // The winner is known as soon as Spin returns, long before the wheel comes to rest. Saving it
    // here is what lets OnCreate pay a spin that was cut short.
    if (wheel->Spin())
        Prefs::SetString(PrefKeys::SPIN_PRIZE,
                         EncodePrize(wheel->pieces[static_cast<std::size_t>(wheel->WinnerIndex())]));
    if (!batch.Commit()) LogError("spinthewheel", "the spin could not be saved");

    if (Button* b = spinbtn.Get()) b->interactable = false;
    SetShown(exitbtn.Get(), false);
    wheel->onSpinStart = [] {};
    // Holds a Ref rather than a bare pointer, since the wheel may finish after this component is
    // gone. The record then stays saved for the next OnCreate.
    wheel->onSpinEnd = [self = Ref<luckyspin>(this)](const WheelPiece& piece) {
        if (self) self->OnPrize(piece);
    };
}

// Returns the heart count after a heart prize and -1 for any other label, which is how OnPrize
// tells the two apart. The prize and the clearing of its record share one batch, so the save does
// not show one without the other.
int luckyspin::Pay(const std::string& label, int amount) {
    PreferenceBatch batch;
    int hearts = -1;
    if (label == kHeartLabel) {
        hearts = Informations::AddHearts(amount);
        AnnounceHearts(amount);
    } else if (label == kCoinLabel) {
        Informations::AddCoins(amount);
        AnnounceCoins(amount);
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
        // Both balances are read before Pay changes them: the flight counts up from them, and the
        // heart test below compares against the old count.
        const int before = Informations::HeartAmount();
        const int coinsBefore = Informations::Coins();
        const int hearts = Pay(piece.label, piece.amount);
        // If 5 hearts were held and the count after paying is still 5, nothing was gained. The
        // other two tests leave out coin prizes, which return -1, and pieces worth no hearts.
        if (hearts >= 0 && piece.amount > 0 && hearts <= before) {
            // The cap took the prize: say so rather than let the spin look like it paid.
            if (HeartsNotice* n = notice.Get()) n->FlashWord(static_cast<int>(WordIDs::heartsfull));
        }
        if (hearts >= 0) {
            if (Heart* counter = heartCounter.Get()) {
                if (TextLabel* text = counter->heartText.Get()) text->text = std::to_string(hearts);
            }
        }
        GameObject* wheel = prizeWheel ? &prizeWheel->Owner() : &Owner();
        if (piece.label == kHeartLabel) PayoutFlight::Play(PayoutKind::HEARTS, before, wheel);
        if (piece.label == kCoinLabel) PayoutFlight::Play(PayoutKind::COINS, coinsBefore, wheel);
    }
    // The video is offered only while a wait remains to be skipped.
    if (Prefs::GetInt(PrefKeys::FIRST_TIME_SPIN) == 1 && Informations::SpinWait() > 0.0f) dealybutton();
    // Outside the payment test, so the exit that spinthewheel hid comes back even when there was
    // nothing left to pay.
    SetShown(exitbtn.Get(), true);
}

void luckyspin::dealybutton() {
    if (Button* b = watchvideobtn.Get()) SetShown(&b->Owner(), true);
    if (TextLabel* label = spintime.Get()) SetShown(&label->Owner(), true);
}

// Only asks for the video; the wait runs on until givefreespin ends it.
void luckyspin::Watchad() {
    if (admanager* ads = admanager::instance.Get()) {
        ads->ShowRewardedVideo(RewardKind::FREE_SPIN);
    } else {
        LogError("Watchad", "no advertising facade");
    }
}

// Clears the stored wait and both copies in memory. The buttons are not touched here: the next
// OnFrame finds no wait, shows the spin button and hides the video one.
void luckyspin::givefreespin() {
    Prefs::SetFloat(PrefKeys::SPIN_TIME, 0.0f);
    wait = writtenWait = 0.0f;
}

}  // namespace qd
