#include "engine/input/SdlInput.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace qd {
namespace {

// A stick must lean this far (of 32767) to mean a direction, and come back under the lower mark
// to let it go: a worn stick that rests a little off centre moves nothing.
constexpr int kStickOn = 16000;
constexpr int kStickOff = 10000;
// A held stick repeats its direction after a pause, then steadily, as a held key does.
constexpr Uint32 kStickFirstRepeatMs = 450;
constexpr Uint32 kStickRepeatMs = 160;

int StickDirection(int value, int now) {
    if (value >= kStickOn) return 1;
    if (value <= -kStickOn) return -1;
    if (now != 0 && (value >= kStickOff || value <= -kStickOff)) return now;
    return 0;
}

}  // namespace

SdlInput::SdlInput(InputRouter& router, const Renderer& view) : input(router), renderer(view) {
    // Controllers are a bonus: without the subsystem the game plays on as before. Those already
    // plugged in arrive as "added" events, as later ones do.
    controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!controllers) Log::Info(std::string("no game controllers: ") + SDL_GetError());
}

SdlInput::~SdlInput() {
    if (controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

const char* SdlInput::PadName(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return "enter";
        case SDL_CONTROLLER_BUTTON_B:
            return "back";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "right";
        default:
            return nullptr;
    }
}

void SdlInput::PadKey(const char* key) {
    InputEvent event{Kind::KEY, {}, 0, std::string(key)};
    event.pad = true;
    input.Queue(std::move(event));
}

void SdlInput::Stick(const SDL_ControllerAxisEvent& a) {
    if (a.axis == SDL_CONTROLLER_AXIS_LEFTX) stickX = StickDirection(a.value, stickX);
    if (a.axis == SDL_CONTROLLER_AXIS_LEFTY) stickY = StickDirection(a.value, stickY);
    // The stronger lean wins; y grows downwards on a stick.
    const char* key = stickY < 0 ? "up" : stickY > 0 ? "down" : stickX < 0 ? "left" : stickX > 0 ? "right" : nullptr;
    if (key == stickKey) return;
    stickKey = key;
    if (!key) return;
    PadKey(key);
    stickNext = SDL_GetTicks() + kStickFirstRepeatMs;
}

void SdlInput::Repeat() {
    if (!stickKey || SDL_TICKS_PASSED(SDL_GetTicks(), stickNext) == SDL_FALSE) return;
    PadKey(stickKey);
    stickNext = SDL_GetTicks() + kStickRepeatMs;
}

const char* SdlInput::KeyName(const SDL_KeyboardEvent& k) {
    switch (k.keysym.sym) {
        case SDLK_BACKSPACE:
            return "backspace";
        case SDLK_DELETE:
            return "delete";
        case SDLK_LEFT:
            return "left";
        case SDLK_RIGHT:
            return "right";
        case SDLK_UP:
            return "up";
        case SDLK_DOWN:
            return "down";
        case SDLK_TAB:
            return (k.keysym.mod & KMOD_SHIFT) ? "backtab" : "tab";
        case SDLK_HOME:
            return "home";
        case SDLK_END:
            return "end";
        default:
            break;
    }
    // Editing and moving keys repeat while held, as in any text field; the others act once per press.
    if (k.repeat) return nullptr;
    if (k.keysym.scancode == SDL_SCANCODE_AC_BACK) return "back";  // Android's back key
    switch (k.keysym.sym) {
        case SDLK_ESCAPE:
            return "back";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "enter";
        case SDLK_SPACE:
            return "space";
        case SDLK_1:
        case SDLK_KP_1:
            return "1";
        case SDLK_2:
        case SDLK_KP_2:
            return "2";
        case SDLK_3:
        case SDLK_KP_3:
            return "3";
        case SDLK_4:
        case SDLK_KP_4:
            return "4";
        default:
            return nullptr;
    }
}

Vec2 SdlInput::ToCanvas(float px, float py) const {
    return renderer.PixelToCanvas(px, py, input.GetWorld().CanvasSize());
}

void SdlInput::Pointer(Kind kind, float px, float py) { input.Queue({kind, ToCanvas(px, py), 0, {}}); }

void SdlInput::Finger(Kind kind, const SDL_TouchFingerEvent& f) {
    // One finger plays; a second one landing meanwhile is ignored until the first lifts.
    if (kind == Kind::POINTER_DOWN) {
        if (fingerDown) return;
        fingerDown = true;
        finger = f.fingerId;
    } else if (!fingerDown || f.fingerId != finger) {
        return;
    }
    if (kind == Kind::POINTER_UP) fingerDown = false;
    int w = 0, h = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(renderer.Window()), &w, &h);
    Pointer(kind, f.x * static_cast<float>(w), f.y * static_cast<float>(h));
}

bool SdlInput::Translate(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches also arrive as mouse events; the finger events below already carry them.
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                Pointer(e.type == SDL_MOUSEBUTTONDOWN ? Kind::POINTER_DOWN : Kind::POINTER_UP,
                        static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            }
            return true;
        case SDL_MOUSEMOTION:
            if ((e.motion.state & SDL_BUTTON_LMASK) && e.motion.which != SDL_TOUCH_MOUSEID) {
                Pointer(Kind::POINTER_MOVE, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            }
            return true;
        case SDL_FINGERDOWN:
            Finger(Kind::POINTER_DOWN, e.tfinger);
            return true;
        case SDL_FINGERMOTION:
            Finger(Kind::POINTER_MOVE, e.tfinger);
            return true;
        case SDL_FINGERUP:
            Finger(Kind::POINTER_UP, e.tfinger);
            return true;
        case SDL_MOUSEWHEEL: {
            const float notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY;
            if (e.wheel.which != SDL_TOUCH_MOUSEID && notches != 0.0f) {
                InputEvent event;
                event.kind = Kind::WHEEL;
                event.position = ToCanvas(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY));
                event.wheel = notches;
                input.Queue(std::move(event));
            }
            return true;
        }
        case SDL_KEYDOWN:
            if (const char* key = KeyName(e.key)) input.Queue({Kind::KEY, {}, 0, std::string(key)});
            return true;
        case SDL_CONTROLLERDEVICEADDED:
            // Opened once; SDL closes it when it goes. A pad that cannot be opened is only logged.
            if (!SDL_GameControllerOpen(e.cdevice.which))
                Log::Info(std::string("a game controller could not be opened: ") + SDL_GetError());
            else
                Log::Info(std::string("game controller: ") + (SDL_GameControllerNameForIndex(e.cdevice.which)
                                                                  ? SDL_GameControllerNameForIndex(e.cdevice.which)
                                                                  : "unnamed"));
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which))
                SDL_GameControllerClose(pad);
            stickX = stickY = 0;
            stickKey = nullptr;
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
            if (const char* key = PadName(e.cbutton.button)) PadKey(key);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            Stick(e.caxis);
            return true;
        case SDL_TEXTINPUT:
            input.Queue({Kind::TEXT, {}, 0, std::string(e.text.text)});
            return true;
        case SDL_TEXTEDITING:
            input.Queue({Kind::COMPOSITION, {}, 0, std::string(e.edit.text)});
            return true;
        default:
            return false;
    }
}

}  // namespace qd
