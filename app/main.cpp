// SPDX-License-Identifier: MIT
// swirl: draws tiny line segments from the digits of a factorial odometer's running
// product until a key is pressed or the window is closed. Takes no arguments.

#include "app/main_loop.h"
#include "platform/screen.h"

namespace {

// The kit of platform/screen.h, whichever backend this build links: desktop or web page.
struct ScreenKit {
    bool openScreen() { return swirl::openScreen(); }
    swirl::KeyText pollKey() { return swirl::pollKey(); }
    void pauseMs(int32_t milliseconds) { swirl::pauseMs(milliseconds); }
    void setPaletteEntry(int32_t index, uint32_t colour) { swirl::setPaletteEntry(index, colour); }
    void drawLine(float x1, float y1, float x2, float y2, int32_t colour) { swirl::drawLine(x1, y1, x2, y2, colour); }
};

int runDemo() {
    swirl::MainLoop loop{};  // every field zero before start-up
    ScreenKit kit;
    return swirl::runMainLoop(loop, kit);  // the screen closes as the program ends
}

}  // namespace

#ifdef _WIN32
#include <windows.h>
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return runDemo(); }
#else
int main() { return runDemo(); }
#endif
