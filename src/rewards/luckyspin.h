#pragma once
// The lucky-spin panel: spin the wheel once, then wait 30 minutes (counted only while the panel is
// open, saved so it survives closing and restarting), or watch a video (kind 2) to spin again at
// once. A "heart" piece pays its amount in hearts, a "UC" piece in coins, any other nothing.
//
// The winning piece is saved (SpinPrize) in the same transaction as the wait when the wheel starts,
// and paid and cleared in one transaction when it stops; a spin cut short by the end of the game
// is paid when the panel is next created. So a kill mid-spin neither loses the prize nor pays it
// twice.
//
// While the wheel turns, back (Escape) is held off, as the exit button is hidden.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/PrizeWheel.h"
#include "engine/widgets/TextLabel.h"
#include "hearts/Heart.h"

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

    void spinthewheel();
    /// Asks the facade for a rewarded video of kind 2.
    void Watchad();
    /// The payout of kind 2: the wait is cleared.
    void givefreespin();
    void dealybutton();
    void DisplayTime(float timeToDisplay);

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

private:
    /// Pays a prize and clears the saved one, in one transaction; returns the new heart amount
    /// when hearts were paid, -1 otherwise.
    int Pay(const std::string& label, int amount);
    void OnPrize(const WheelPiece& piece);
    void FillChances();
};

}  // namespace qd
