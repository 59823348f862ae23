#include <gtest/gtest.h>

#include <string>

#include "engine/input/SdlInput.h"

namespace qd {
namespace {

SDL_KeyboardEvent Press(SDL_Keycode sym, bool repeat = false, SDL_Scancode code = SDL_SCANCODE_UNKNOWN) {
    SDL_KeyboardEvent k{};
    k.type = SDL_KEYDOWN;
    k.keysym.sym = sym;
    k.keysym.scancode = code;
    k.repeat = repeat ? 1 : 0;
    return k;
}

// The window and the page both read keys through this table; a held answer key must not answer
// twice, while a held Backspace keeps deleting.
TEST(SdlInputTest, KeysMeanTheSameOnEveryScreen) {
    struct Case {
        SDL_KeyboardEvent key;
        const char* name;  // null: the game ignores it
    };
    const Case cases[] = {
        {Press(SDLK_ESCAPE), "back"},
        {Press(SDLK_AC_BACK, false, SDL_SCANCODE_AC_BACK), "back"},
        {Press(SDLK_RETURN), "enter"},
        {Press(SDLK_KP_ENTER), "enter"},
        {Press(SDLK_1), "1"},
        {Press(SDLK_KP_4), "4"},
        {Press(SDLK_5), nullptr},
        {Press(SDLK_1, true), nullptr},
        {Press(SDLK_ESCAPE, true), nullptr},
        {Press(SDLK_BACKSPACE, true), "backspace"},
        {Press(SDLK_LEFT, true), "left"},
        {Press(SDLK_a), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key.keysym.sym) + std::string(c.key.repeat ? " held" : ""));
        const char* name = SdlInput::KeyName(c.key);
        if (c.name == nullptr) {
            EXPECT_EQ(name, nullptr);
        } else {
            ASSERT_NE(name, nullptr);
            EXPECT_STREQ(name, c.name);
        }
    }
}

}  // namespace
}  // namespace qd
