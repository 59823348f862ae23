#pragma once
// The settings panel: four on/off pairs of buttons (music, sound effects, vibration, graphics) and
// two store links. Pressing a button of a pair stores the choice, makes the chosen button inert
// and the other pressable, and recolours both labels with four-corner gradients: the grad set
// marks the chosen option, the white set the one that can still be chosen; the buttons themselves
// take the chosen look of every pair (ui/ChoiceLook: a fill and a tick).
//
// Each time the panel becomes active the pairs show what is stored, so a choice made in an earlier
// run is what the panel shows now. The graphics pair stores "Graphics": off stops the decorative
// effects (pulse rings, twinkles, bursts, spinners; see Informations::DecorativeEffects).
//
// The more-time pair stores "MoreTime" (default off): on, the stage's countdown runs at half its
// pace (Informations::MoreTime).
//
// Each button's label is the text label on the button's own object, else the first one among its
// children.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace qd {

class Button;

class settingspanel : public Component {
    QD_COMPONENT(settingspanel)
public:
    Ref<Button> musiconbtn, musicoffbtn;
    Color colortopwhite, colortop2white, colorbotwhite, colorbot2white;
    Color colortopgrad, colortop2grad, colorbotgrad, colorbot2grad;
    /// The music object, switched on and off by the music pair.
    Ref<GameObject> bgmusic;
    Ref<Button> soundonbtn, soundoffbtn;
    Ref<Button> vibon, viboff;
    Ref<Button> grapon, grapoff;
    Ref<Button> moretimeon, moretimeoff;
    /// Store pages; empty opens nothing (logged).
    std::string rateUrl;
    std::string moreGamesUrl;

    void musicon();
    void musicoff();
    void soundon();
    void soundoff();
    void Vibon();
    void VIboff();
    void Graphon();
    void Graphoff();
    void MoreTimeOn();
    void MoreTimeOff();
    void MoreGames();
    void RateUs();

    static void Reflect(TypeBuilder<settingspanel>& type);

protected:
    void OnStart() override;
    void OnActivate() override;

private:
    enum class Chosen { ON, OFF };
    /// Makes `chosen` inert with the grad set and `other` pressable with the white set.
    void Mark(Button* chosen, Button* other);
    void ShowPair(Button* on, Button* off, Chosen which);
    void WriteDefaults();
    void OpenLink(const std::string& url, const char* what);
};

}  // namespace qd
