// SPDX-License-Identifier: MIT
// swirl: draws tiny line segments from the digits of a factorial odometer's running
// product until a key is pressed or the window is closed. Takes no arguments.

#include "app/main_loop.h"
#include "app/screen_kit.h"

namespace {

int runDemo() {
    swirl::MainLoop loop{};  // every field zero before start-up
    swirl::ScreenKit kit;
    return swirl::runMainLoop(loop, kit);  // the screen closes as the program ends
}

}  // namespace

#ifdef _WIN32
#include <windows.h>
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return runDemo(); }
#else
int main() { return runDemo(); }
#endif
