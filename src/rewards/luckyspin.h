#pragma once
// The lucky-spin panel: spin the wheel once, then wait 30 minutes (counted only while the panel is
// open, saved so it survives closing and restarting), or watch a video (RewardKind::FREE_SPIN) to spin again at
// once. A "heart" piece pays its amount in hearts, a "UC" piece in coins, any other nothing.
//
// The winning piece is saved (SpinPrize) in the same transaction as the wait when the wheel starts,
// and paid and cleared in one transaction when it stops; a spin cut short by the end of the game
// is paid when the panel is next created. So a kill mid-spin neither loses the prize nor pays it
// twice.
//
// While the wheel turns, back (Escape) is held off, as the exit button is hidden, and nothing
// closes the panel (IsTurning tells the menu).
//
// The wait counts down in memory while the panel is open and reaches the save only when its shown
// second changes and when the panel closes, so an open panel commits about once a second, not
// every frame. A saved wait is read within 0 and 1800 s. With a spin ready the label says so
// instead of showing "00:00".

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/PrizeWheel.h"
#include "engine/widgets/TextLabel.h"
#include "hearts/Heart.h"
#include "hearts/HeartsNotice.h"

namespace qd {

class luckyspin : public Component {
    QD_COMPONENT(luckyspin)
public:
    static constexpr float kWaitSeconds = 1800.0f;

    Ref<Button> spinbtn;
    Ref<Button> watchvideobtn;
    Ref<PrizeWheel> prizeWheel;
    Ref<GameObject> exitbtn;
    Ref<TextLabel> spintime;
    /// The heart counter whose number a "heart" piece updates at once (the menu's).
    Ref<Heart> heartCounter;
    /// Lists each piece's chance in percent.
    Ref<TextLabel> chanceText;
    /// "Next free spin in", shown only while there is a wait.
    Ref<GameObject> waitCaption;
    /// Says that the hearts are full when the cap took a heart prize.
    Ref<HeartsNotice> notice;

    void spinthewheel();
    /// Asks the facade for a rewarded video of kind FREE_SPIN.
    void Watchad();
    /// The payout of FREE_SPIN: the wait is cleared.
    void givefreespin();
    void dealybutton();
    void DisplayTime(float timeToDisplay);
    /// Whether the wheel is turning: the panel must stay open until it stops.
    bool IsTurning() const { return prizeWheel && prizeWheel->IsSpinning(); }

    /// "29:59" for 1799.4 s: whole minutes and seconds, two digits at least.
    static std::string FormatTime(float seconds);
    /// The text saved for a won piece, and back; false for a text that names no piece.
    static std::string EncodePrize(const WheelPiece& piece);
    static bool DecodePrize(const std::string& text, std::string& label, int& amount);

    static void Reflect(TypeBuilder<luckyspin>& type);

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnFrame() override;
    void OnDeactivate() override;
    void OnDestroy() override;

private:
    /// The saved wait, within 0 and kWaitSeconds (a damaged value is logged).
    float SavedWait() const;
    /// Writes the wait unless the save holds it already.
    void SaveWait();
    bool SpinReady() const;
    /// The wait's time, or that a spin is ready.
    void ShowWait();
    /// Pays a prize and clears the saved one, in one transaction; returns the new heart amount
    /// when hearts were paid, -1 otherwise.
    int Pay(const std::string& label, int amount);
    void OnPrize(const WheelPiece& piece);
    void FillChances();

    float wait = 0.0f;                  // the wait, counted here while the panel is open
    float writtenWait = 0.0f;           // what the save holds (as last read or written)
    std::uint64_t chancesLanguage = 0;  // the language version the chance list was written in
};

}  // namespace qd
