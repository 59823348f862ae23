/*
 * Gathers the component classes from the game's folders into one function that hands them, type by
 * type, to TypeRegistry. The engine's own types go in first, the game's follow, and the sound
 * switch is installed last. What a type exposes is described by the class itself, as admanager
 * does in its Reflect, so this list decides only which types are known. The call belongs before
 * the first scene load, since a scene can name only what the registry already holds.
 */
#include "GameTypes.h"

#include "ads/admanager.h"
#include "content/ChangeLanguage.h"
#include "engine/loader/EngineTypes.h"
#include "engine/scene/TypeRegistry.h"
#include "hearts/AddHeartPanelController.h"
#include "hearts/BuyHeart.h"
#include "hearts/Heart.h"
#include "hearts/HeartRefill.h"
#include "hearts/HeartsNotice.h"
#include "hearts/incorrectanswer.h"
#include "profile/PlayerRecord.h"
#include "profile/UploadAvatar.h"
#include "profile/keepavatar.h"
#include "rewards/RunWheel.h"
#include "rewards/curreny.h"
#include "rewards/givemoney.h"
#include "rewards/luckyspin.h"
#include "screens/CanvasManager.h"
#include "screens/LevelButton.h"
#include "screens/LevelGridLayout.h"
#include "screens/LevelsPopupController.h"
#include "screens/MainCanvasController.h"
#include "screens/QuizLogo.h"
#include "screens/SaveNotice.h"
#include "screens/SettingsPopupController.h"
#include "screens/ShopPopupController.h"
#include "screens/StageProgress.h"
#include "settings/ButtonClickSound.h"
#include "settings/playbg.h"
#include "settings/settingspanel.h"
#include "slide/QuizBox.h"
#include "slide/SlideGameCanvasController.h"
#include "stage/AnswerCardController.h"
#include "stage/ButtonAreaPanelController.h"
#include "stage/CardController.h"
#include "stage/DescriptionCardController.h"
#include "stage/DescriptionPanelController.h"
#include "stage/EditMode.h"
#include "stage/ExampleButton.h"
#include "stage/ExampleButtonAreaPanelController.h"
#include "stage/GameCanvasController.h"
#include "stage/LevelBox.h"
#include "stage/NextDescriptionPanelController.h"
#include "stage/NextPanelController.h"
#include "stage/OXButtonAreaPanelController.h"
#include "stage/OXExampleButton.h"
#include "stage/QuizCardController.h"
#include "stage/QuizDescriptionCardController.h"
#include "stage/QuizPanelController.h"
#include "stage/ResultPanelController.h"
#include "stage/StageClear.h"
#include "stage/TextExampleButton.h"
#include "ui/CircleEffect.h"
#include "ui/ConfirmPopupController.h"
#include "ui/Element.h"
#include "ui/PayoutFlight.h"
#include "ui/PopupController.h"
#include "ui/TwinkleText.h"
#include "ui/rotate.h"

namespace qd {

// A new component takes two edits: its header among the includes, because Register is a template
// instantiated with the class itself, and a line below. A class left out still compiles, so the
// omission shows only when something looks the type up by name.
void RegisterGameTypes() {
    // Callers need no separate call for the engine's set. It also works alone, as in the scene
    // loader's fuzz target, which registers no game type.
    RegisterEngineTypes();
    TypeRegistry::Register<ChangeLanguage>();
    TypeRegistry::Register<Element>();
    TypeRegistry::Register<CircleEffect>();
    TypeRegistry::Register<TwinkleText>();
    TypeRegistry::Register<rotate>();
    TypeRegistry::Register<PopupController>();
    TypeRegistry::Register<UploadAvatar>();
    TypeRegistry::Register<PlayerRecord>();
    TypeRegistry::Register<keepavatar>();
    TypeRegistry::Register<settingspanel>();
    TypeRegistry::Register<playbg>();
    TypeRegistry::Register<ButtonClickSound>();
    TypeRegistry::Register<ConfirmPopupController>();
    TypeRegistry::Register<QuizLogo>();
    TypeRegistry::Register<SaveNotice>();
    TypeRegistry::Register<LevelButton>();
    TypeRegistry::Register<LevelGridLayout>();
    TypeRegistry::Register<LevelsPopupController>();
    TypeRegistry::Register<SettingsPopupController>();
    TypeRegistry::Register<ShopPopupController>();
    TypeRegistry::Register<LevelBox>();
    TypeRegistry::Register<StageClear>();
    TypeRegistry::Register<DescriptionPanelController>();
    TypeRegistry::Register<ResultPanelController>();
    TypeRegistry::Register<NextDescriptionPanelController>();
    TypeRegistry::Register<CardController>();
    TypeRegistry::Register<AnswerCardController>();
    TypeRegistry::Register<QuizCardController>();
    TypeRegistry::Register<DescriptionCardController>();
    TypeRegistry::Register<QuizDescriptionCardController>();
    TypeRegistry::Register<GameCanvasController>();
    TypeRegistry::Register<QuizBox>();
    TypeRegistry::Register<SlideGameCanvasController>();
    TypeRegistry::Register<EditMode>();
    TypeRegistry::Register<ExampleButton>();
    TypeRegistry::Register<OXExampleButton>();
    TypeRegistry::Register<TextExampleButton>();
    TypeRegistry::Register<ButtonAreaPanelController>();
    TypeRegistry::Register<OXButtonAreaPanelController>();
    TypeRegistry::Register<ExampleButtonAreaPanelController>();
    TypeRegistry::Register<QuizPanelController>();
    TypeRegistry::Register<Heart>();
    TypeRegistry::Register<HeartRefill>();
    // Registering the type does not fill admanager::instance; the component's OnCreate does that,
    // and a second component of this type destroys its own object.
    TypeRegistry::Register<admanager>();
    TypeRegistry::Register<HeartsNotice>();
    TypeRegistry::Register<BuyHeart>();
    TypeRegistry::Register<incorrectanswer>();
    TypeRegistry::Register<AddHeartPanelController>();
    TypeRegistry::Register<curreny>();
    TypeRegistry::Register<PayoutFlight>();
    TypeRegistry::Register<givemoney>();
    TypeRegistry::Register<luckyspin>();
    TypeRegistry::Register<RunWheel>();
    TypeRegistry::Register<NextPanelController>();
    TypeRegistry::Register<MainCanvasController>();
    TypeRegistry::Register<StageProgress>();
    TypeRegistry::Register<CanvasManager>();
    // A plain call rather than a registration, placed after the last type. It runs with every call
    // of this function, so a program that registers only the engine's types does not get the
    // switch from here.
    InstallSoundSwitch();
}

}  // namespace qd
