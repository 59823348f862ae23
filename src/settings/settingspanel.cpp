/*
 * Stores the player's on/off choices and makes each pair of buttons show them. A press writes its
 * preference, carries out an immediate effect where there is one, and ends in Mark, which updates
 * both buttons of the pair. OnActivate reads the stored values back and reaches the same Mark
 * through ShowPair, so a fresh press and a reopened panel look alike. The two store links share
 * OpenLink and touch no preference.
 */
#include "settings/settingspanel.h"

#include "content/Constants.h"
#include "content/Informations.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/Device.h"
#include "engine/services/Prefs.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/TextLabel.h"
#include "ui/ChoiceLook.h"

namespace qd {
namespace {

// Prefers the label on the button's own object. The walk over the children has no early exit, so
// the test on found is what keeps the first match instead of the last.
TextLabel* LabelOf(Button& button) {
    GameObject& object = button.Owner();
    if (auto* own = object.GetComponent<TextLabel>()) return own;
    TextLabel* found = nullptr;
    object.ForEachChild([&](GameObject& child) {
        if (!found) found = child.GetComponent<TextLabel>();
    });
    return found;
}

// Does nothing for a null button or one without a label, so a panel with some buttons left
// unassigned still paints the others. The gradient flag is set along with the four corner colours.
void Paint(Button* button, const Color& topLeft, const Color& topRight, const Color& bottomLeft,
           const Color& bottomRight) {
    if (!button) return;
    TextLabel* label = LabelOf(*button);
    if (!label) return;
    label->gradient = true;
    label->topLeft = topLeft;
    label->topRight = topRight;
    label->bottomLeft = bottomLeft;
    label->bottomRight = bottomRight;
}

}  // namespace

void settingspanel::Reflect(TypeBuilder<settingspanel>& type) {
    type.Field("musiconbtn", &settingspanel::musiconbtn)
        .Field("musicoffbtn", &settingspanel::musicoffbtn)
        .Field("colortopwhite", &settingspanel::colortopwhite)
        .Field("colortop2white", &settingspanel::colortop2white)
        .Field("colorbotwhite", &settingspanel::colorbotwhite)
        .Field("colorbot2white", &settingspanel::colorbot2white)
        .Field("colortopgrad", &settingspanel::colortopgrad)
        .Field("colortop2grad", &settingspanel::colortop2grad)
        .Field("colorbotgrad", &settingspanel::colorbotgrad)
        .Field("colorbot2grad", &settingspanel::colorbot2grad)
        .Field("bgmusic", &settingspanel::bgmusic)
        .Field("soundonbtn", &settingspanel::soundonbtn)
        .Field("soundoffbtn", &settingspanel::soundoffbtn)
        .Field("vibon", &settingspanel::vibon)
        .Field("viboff", &settingspanel::viboff)
        .Field("grapon", &settingspanel::grapon)
        .Field("grapoff", &settingspanel::grapoff)
        .Field("moretimeon", &settingspanel::moretimeon)
        .Field("moretimeoff", &settingspanel::moretimeoff)
        .Field("rateUrl", &settingspanel::rateUrl)
        .Field("moreGamesUrl", &settingspanel::moreGamesUrl)
        .Method("musicon", &settingspanel::musicon)
        .Method("musicoff", &settingspanel::musicoff)
        .Method("soundon", &settingspanel::soundon)
        .Method("soundoff", &settingspanel::soundoff)
        .Method("Vibon", &settingspanel::Vibon)
        .Method("VIboff", &settingspanel::VIboff)
        .Method("Graphon", &settingspanel::Graphon)
        .Method("Graphoff", &settingspanel::Graphoff)
        .Method("MoreTimeOn", &settingspanel::MoreTimeOn)
        .Method("MoreTimeOff", &settingspanel::MoreTimeOff)
        .Method("MoreGames", &settingspanel::MoreGames)
        .Method("RateUs", &settingspanel::RateUs);
}

// Fills in missing keys and leaves existing values alone, so running it from both OnActivate and
// OnStart is harmless. The music, graphics and more-time keys are not written here; OnActivate
// shows music and graphics with a fallback of 1.
void settingspanel::WriteDefaults() {
    if (!Prefs::HasKey(PrefKeys::VIBRATION)) Prefs::SetInt(PrefKeys::VIBRATION, 1);
    if (!Prefs::HasKey(PrefKeys::PLAY_SOUND)) Prefs::SetInt(PrefKeys::PLAY_SOUND, 1);
}

void settingspanel::OnStart() { WriteDefaults(); }

void settingspanel::OnActivate() {
    // Becoming active comes before the first start step: the defaults must be there to be shown.
    WriteDefaults();
    // A stored value other than 0 or 1 is shown as the default; what is stored is left alone.
    auto choice = [](const char* key, int fallback) {
        int v = Prefs::GetInt(key, fallback);
        // With a fallback of 1, a stored 0 gives OFF, while a stored 5 is replaced by 1 and gives
        // ON.
        return (v == 0 || v == 1 ? v : fallback) == 1 ? Chosen::ON : Chosen::OFF;
    };
    ShowPair(musiconbtn.Get(), musicoffbtn.Get(), choice(PrefKeys::PLAYBG, 1));
    ShowPair(soundonbtn.Get(), soundoffbtn.Get(), choice(PrefKeys::PLAY_SOUND, 1));
    ShowPair(vibon.Get(), viboff.Get(), choice(PrefKeys::VIBRATION, 1));
    ShowPair(grapon.Get(), grapoff.Get(), choice(PrefKeys::GRAPHICS, 1));
    // This pair asks Informations for its state instead of reading the key through choice, whose
    // callers here all fall back to on.
    ShowPair(moretimeon.Get(), moretimeoff.Get(), Informations::MoreTime() ? Chosen::ON : Chosen::OFF);
}

// Changes the look and the pressable state alone. It writes no preference and does not switch the
// music object, so showing the panel has no effect on the settings.
void settingspanel::ShowPair(Button* on, Button* off, Chosen which) {
    if (which == Chosen::ON)
        Mark(on, off);
    else
        Mark(off, on);
}

// Either pointer may be null, and the other button is still updated. Making the chosen button
// inert means the one left to press is the one that changes the setting.
void settingspanel::Mark(Button* chosen, Button* other) {
    if (chosen) chosen->interactable = false;
    if (other) other->interactable = true;
    if (other) ShowChoice(other->Owner(), false);
    if (chosen) ShowChoice(chosen->Owner(), true);
    // The option still to choose is recoloured first, then the chosen one.
    Paint(other, colortopwhite, colortop2white, colorbotwhite, colorbot2white);
    Paint(chosen, colortopgrad, colortop2grad, colorbotgrad, colorbot2grad);
}

void settingspanel::musicon() {
    Prefs::SetInt(PrefKeys::PLAYBG, 1);
    // The music object is switched on directly, because while it is off its own playbg runs no
    // frame step that could notice the new value.
    if (bgmusic) bgmusic->SetActive(true);
    Mark(musiconbtn.Get(), musicoffbtn.Get());
}

void settingspanel::musicoff() {
    Prefs::SetInt(PrefKeys::PLAYBG, 0);
    if (bgmusic) bgmusic->SetActive(false);
    Mark(musicoffbtn.Get(), musiconbtn.Get());
}

// Storing the value is enough here: the switch set by InstallSoundSwitch reads the sound choice
// itself, so no player has to be told.
void settingspanel::soundon() {
    Prefs::SetInt(PrefKeys::PLAY_SOUND, 1);
    Mark(soundonbtn.Get(), soundoffbtn.Get());
}

void settingspanel::soundoff() {
    Prefs::SetInt(PrefKeys::PLAY_SOUND, 0);
    Mark(soundoffbtn.Get(), soundonbtn.Get());
}

void settingspanel::Vibon() {
    Prefs::SetInt(PrefKeys::VIBRATION, 1);
    // Choosing on vibrates the device at once, as a sample of the setting.
    Device::Vibrate();
    Mark(vibon.Get(), viboff.Get());
}

void settingspanel::VIboff() {
    Prefs::SetInt(PrefKeys::VIBRATION, 0);
    Mark(viboff.Get(), vibon.Get());
}

void settingspanel::Graphon() {
    Prefs::SetInt(PrefKeys::GRAPHICS, 1);
    Mark(grapon.Get(), grapoff.Get());
}

// Like the more-time handlers, this stores the choice and repaints the pair; no running effect is
// stopped from here.
void settingspanel::Graphoff() {
    Prefs::SetInt(PrefKeys::GRAPHICS, 0);
    Mark(grapoff.Get(), grapon.Get());
}

void settingspanel::MoreTimeOn() {
    Prefs::SetInt(PrefKeys::MORE_TIME, 1);
    Mark(moretimeon.Get(), moretimeoff.Get());
}

void settingspanel::MoreTimeOff() {
    Prefs::SetInt(PrefKeys::MORE_TIME, 0);
    Mark(moretimeoff.Get(), moretimeon.Get());
}

void settingspanel::MoreGames() { OpenLink(moreGamesUrl, "more games page"); }

void settingspanel::RateUs() { OpenLink(rateUrl, "rating page"); }

// The text in what goes into the log message and nowhere else. An empty address is an expected
// setup, so it is logged as information, not as an error.
void settingspanel::OpenLink(const std::string& url, const char* what) {
    if (url.empty()) {
        LogInfo(std::string("no address configured for the ") + what + "; nothing opened");
        return;
    }
    Device::OpenUrl(url);
}

}  // namespace qd
