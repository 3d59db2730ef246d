// SPDX-License-Identifier: MIT
// The real kit under load from three threads: this one drawing, setting palette entries and
// polling keys at full speed; the kit's window thread refreshing and handling events; and a
// third thread injecting key presses and close requests. Run under ThreadSanitizer too.

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/screen.h"
#include "tests/skip.h"

namespace swirl {
namespace {

void injectKeyPress(SDL_Keycode key, SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);
}

void injectCloseRequest() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
}

TEST(KitThreads, DrawingPollingAndEventsAtOnce) {
    SWIRL_SKIP_UNLESS(openScreen(), "no display");
    std::atomic<bool> running{true};
    std::thread injector([&running] {
        for (int i = 0; running.load(); ++i) {
            if (i % 8 == 7) {
                injectCloseRequest();
            } else {
                injectKeyPress(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    int keys = 0, closes = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
        const float x = static_cast<float>(i % 340) - 10, y = static_cast<float>(i % 220) - 10;
        drawLine(x, y, x + 2, y + 2, i & 63);
        if (i % 97 == 0) setPaletteEntry(i & 63, static_cast<uint32_t>(i) & 0x3F3F3F);
        const KeyText key = pollKey();
        if (key == characterKey(27)) ++keys;
        if (key == kCloseRequest) ++closes;
        if (i % 1000 == 0) pauseMs(1);
    }
    running = false;
    injector.join();
    closeScreen();
    EXPECT_GT(keys, 0);
    EXPECT_GT(closes, 0);
    EXPECT_TRUE(pollKey().empty());  // no screen, no keys
}

}  // namespace
}  // namespace swirl
