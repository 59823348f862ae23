// The least a program does to show a window: SDL opens it and presents one frame from the
// window's surface, says so on standard error, and then waits to be closed. bench_window_cpu
// times the game's start-up against it.

#include <SDL.h>

#include <cstdio>

int main(int, char**) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the display's memory, as the game takes it
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) return 1;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 44, 55, 89));
    SDL_UpdateWindowSurface(window);
    std::fputs("first frame shown\n", stderr);
    std::fflush(stderr);
    for (SDL_Event e; SDL_WaitEvent(&e) && e.type != SDL_QUIT;) {}
    SDL_Quit();
    return 0;
}
