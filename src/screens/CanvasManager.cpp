/*
 * Switches the game between the menu, stage and practice screens by turning their root objects on
 * and off, and starts or stops the background music. Each switch hands a swap callback to the
 * controller of the screen being left, and that screen runs it when its way out is done. The
 * controllers are looked up from the roots at creation and, where still empty, again at the start
 * step. The stage and practice screens get a callback to ShowMain, so they can return without
 * knowing this manager.
 */
#include "screens/CanvasManager.h"

#include "content/Informations.h"
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "screens/MainCanvasController.h"
#include "slide/SlideGameCanvasController.h"
#include "stage/GameCanvasController.h"

namespace qd {

void CanvasManager::OnCreate() {
    if (mainCanvas) mainCanvasController = mainCanvas->GetComponent<MainCanvasController>();
    if (gameCanvas) gameCanvasController = gameCanvas->GetComponent<GameCanvasController>();
    if (slideCanvas) slideCanvasController = slideCanvas->GetComponent<SlideGameCanvasController>();
    if (!audioPlayer) audioPlayer = Owner().GetComponent<AudioPlayer>();
    HandOverWayBack();
}

// Also runs a second time from OnStart when a controller turned up late. The callback holds a Ref
// and tests it, so a screen that calls it after the manager is gone does nothing.
void CanvasManager::HandOverWayBack() {
    auto showMain = [self = Ref<CanvasManager>(this)] {
        if (self) self->ShowMain();
    };
    if (gameCanvasController) gameCanvasController->SetShowMain(showMain);
    if (slideCanvasController) slideCanvasController->SetShowMain(showMain);
}

void CanvasManager::OnStart() {
    // A manager built in code may get its roots after its creation step.
    if (!mainCanvasController && mainCanvas) mainCanvasController = mainCanvas->GetComponent<MainCanvasController>();
    // Taken before the lookups below, because they fill the very fields it tests. A late
    // controller has not been given its way back yet.
    const bool late = (!gameCanvasController && gameCanvas) || (!slideCanvasController && slideCanvas);
    if (!gameCanvasController && gameCanvas) gameCanvasController = gameCanvas->GetComponent<GameCanvasController>();
    if (!slideCanvasController && slideCanvas) {
        slideCanvasController = slideCanvas->GetComponent<SlideGameCanvasController>();
    }
    if (late) HandOverWayBack();
    if (!audioPlayer) audioPlayer = Owner().GetComponent<AudioPlayer>();
    ShowMain();
    CheckBGM();
}

// The practice controller is not asked for here, as a scene may go without that screen; ShowSlide
// checks it separately.
bool CanvasManager::HasScreens(const char* operation) const {
    if (mainCanvasController && gameCanvasController) return true;
    LogError(operation, std::string(mainCanvasController ? "" : "mainCanvas carries no MainCanvasController; ") +
                            (gameCanvasController ? "" : "gameCanvas carries no GameCanvasController"));
    return false;
}

void CanvasManager::ShowGame(int levelIndex) {
    if (!HasScreens("ShowGame")) return;
    const std::int32_t saved = Informations::StageIndex();
    // Runs after the menu's way out, possibly some frames later, so it tests the controllers
    // again. The menu goes off before the stage goes on, and the stage is started last.
    auto swap = [this, levelIndex] {
        if (!mainCanvasController || !gameCanvasController) {
            LogError("ShowGame", "a screen went away during the switch");
            return;
        }
        mainCanvas->SetActive(false);
        gameCanvas->SetActive(true);
        gameCanvasController->StartGameCanvas(levelIndex);
    };
    // The stage to be played fades the menu out; a cleared stage to be reviewed cuts to the dim.
    mainCanvasController->StopCanvas(levelIndex != saved, swap);
}

void CanvasManager::ShowSlide() {
    if (!HasScreens("ShowSlide")) return;
    if (!slideCanvasController) {
        LogError("ShowSlide", "slideCanvas carries no SlideGameCanvasController; no practice");
        return;
    }
    // A practice run fades the menu out like the saved stage does. The stage root is switched off
    // too, so only the practice root is on when its controller starts.
    mainCanvasController->StopCanvas(false, [this] {
        if (!mainCanvasController || !slideCanvasController) {
            LogError("ShowSlide", "a screen went away during the switch");
            return;
        }
        mainCanvas->SetActive(false);
        gameCanvas->SetActive(false);
        slideCanvas->SetActive(true);
        slideCanvasController->StartCanvas();
    });
}

void CanvasManager::ShowMain() {
    if (!HasScreens("ShowMain")) return;
    // The menu's root is on before StartMainCanvas runs. That call plays the entrance the first
    // time and lifts the dim panel on later returns.
    auto swap = [this] {
        if (!mainCanvasController || !gameCanvasController) return;
        gameCanvas->SetActive(false);
        if (slideCanvas) slideCanvas->SetActive(false);
        mainCanvas->SetActive(true);
        mainCanvasController->StartMainCanvas();
    };
    // The screen being left finishes its way out: the practice screen when it is in front.
    if (slideCanvasController && slideCanvas->ActiveSelf()) {
        slideCanvasController->StopCanvas(swap);
        return;
    }
    // Taken at the start step too, when no stage has been played: the swap still goes through the
    // stage screen's StopCanvas.
    gameCanvasController->StopCanvas(swap);
}

void CanvasManager::CheckBGM() {
    if (!audioPlayer) {
        LogError("CheckBGM", "no AudioPlayer for the music");
        return;
    }
    // The music object may have started its track when it was switched on: starting it again
    // would be a second start in the same frame.
    if (Informations::IsPlayBGM()) {
        if (!audioPlayer->IsPlaying()) audioPlayer->Play();
    } else {
        audioPlayer->Stop();
    }
}

void CanvasManager::SetBGM(bool isOn) {
    if (!audioPlayer) {
        LogError("SetBGM", "no AudioPlayer for the music");
        return;
    }
    // Switching on while the saved setting is off stops the music, just as switching off does.
    if (isOn && Informations::IsPlayBGM()) {
        audioPlayer->Play();
    } else {
        audioPlayer->Stop();
    }
}

// The three controllers are not registered: they are derived from the roots.
void CanvasManager::Reflect(TypeBuilder<CanvasManager>& type) {
    type.Field("mainCanvas", &CanvasManager::mainCanvas)
        .Field("gameCanvas", &CanvasManager::gameCanvas)
        .Field("audioPlayer", &CanvasManager::audioPlayer)
        .Field("slideCanvas", &CanvasManager::slideCanvas)
        .Method("ShowGame", &CanvasManager::ShowGame)
        .Method("ShowSlide", &CanvasManager::ShowSlide)
        .Method("ShowMain", &CanvasManager::ShowMain)
        .Method("CheckBGM", &CanvasManager::CheckBGM)
        .Method("SetBGM", &CanvasManager::SetBGM);
}

}  // namespace qd
