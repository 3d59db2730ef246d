// SPDX-License-Identifier: MIT
#pragma once
// A kit for the main loop's tests: a real framebuffer, keys that turn up at a chosen
// poll or during a chosen pause, and a log of the calls in the order they came.

#include <cstdint>
#include <string>
#include <vector>

#include "app/headless_run.h"

namespace swirl::testing {

struct DrawnLine {
    int64_t step;  // the poll that began the step
    int x1, y1, x2, y2, colour;
    friend bool operator==(const DrawnLine&, const DrawnLine&) = default;
};

struct ScriptedKit {
    HeadlessKit screen;
    bool screenOpens = true;
    int64_t keyAtPoll = -1;   // 1-based poll that finds a key pending
    int64_t keyInPause = -1;  // 1-based pause during which a key arrives
    int64_t polls = 0, pauses = 0, paletteCalls = 0, lines = 0;
    bool keyPending = false;
    std::vector<std::string> log;
    std::vector<DrawnLine> drawn;

    bool openScreen() {
        log.emplace_back("openScreen");
        return screenOpens;
    }
    KeyText pollKey() {
        ++polls;
        if (polls == keyAtPoll) keyPending = true;
        if (!keyPending) return {};
        keyPending = false;
        log.emplace_back("key");
        return characterKey('q');
    }
    void pauseMs(int32_t milliseconds) {
        ++pauses;
        log.push_back("pause " + std::to_string(milliseconds));
        if (pauses == keyInPause) keyPending = true;
    }
    void setPaletteEntry(int32_t index, uint32_t colour) {
        ++paletteCalls;
        screen.setPaletteEntry(index, colour);
    }
    void drawLine(float x1, float y1, float x2, float y2, int32_t colour) {
        ++lines;
        drawn.push_back({polls, static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2), colour});
        screen.drawLine(x1, y1, x2, y2, colour);
    }
};

}  // namespace swirl::testing
