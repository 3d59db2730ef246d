// SPDX-License-Identifier: MIT
// The Wayland window's seat and keyboard: each key event through xkbcommon (xkb_keys.h) into the
// shared key rules, Alt+Enter, the keys held as the focus comes, and key repeat at the compositor's rate.
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon-compose.h>

#include <algorithm>
#include <chrono>

#include "platform/wayland/wayland_window_state.h"

namespace swirl {

namespace {

// Fresh presses come from onKey and repeated ones from repeatKeys. The key itself goes to the
// shared rules first and its text after it, both into w.arrived, which run hands over later.
void pressKey(WaylandWindow& w, uint32_t key, bool repeat) {
    const XkbPress press = describePress(w.xkb, key, repeat);
    // The range test comes first because keys at or past kPhysicalKeyCount have no place in the
    // set. A key already down when the focus came must not switch full screen.
    const bool held = press.event.physicalKey < kPhysicalKeyCount && w.keys.heldSinceFocus.test(press.event.physicalKey);
    // This only asks the compositor: w.fullScreen changes in onConfigure, when the answer comes.
    if (switchesFullScreen(w.keys, press.event) && !held) setFullScreen(w, !w.fullScreen);
    onKeyPress(w.keys, press.event, w.arrived);
    if (press.text[0] != '\0') onTextTyped(w.keys, press.text.data(), w.arrived);
    // xkbcommon types a press's text at once or never: a press still waiting for it counts as itself.
    if (onEventsTaken(w.keys, w.arrived) && w.xkb.compose != nullptr) xkb_compose_state_reset(w.xkb.compose);
}

// The descriptor is ours once the event arrives, so it is closed on every path, also for an
// unknown format or a failed mapping.
void onKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    auto& w = *static_cast<WaylandWindow*>(data);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            takeKeymap(w.xkb, static_cast<const char*>(text), size);
            munmap(text, size);
        }
    }
    close(fd);
}
// The array holds the keys already down as the focus comes. They are marked, not pressed, and a
// repeat from before does not go on.
void onEnter(void* data, wl_keyboard*, uint32_t, wl_surface*, wl_array* held) {
    auto& w = *static_cast<WaylandWindow*>(data);
    onFocusGained(w.keys);
    w.repeating = false;
    const auto* key = static_cast<const uint32_t*>(held->data);
    // Clamped before the cast: 65566 would wrap to 30 in 16 bits and pass for another key, while
    // kPhysicalKeyCount is one past the last real one.
    for (size_t i = 0; i < held->size / sizeof(uint32_t); ++i) markHeldSinceFocus(w.keys, static_cast<uint16_t>(std::min<uint32_t>(key[i], kPhysicalKeyCount)));
}
void onLeave(void* data, wl_keyboard*, uint32_t, wl_surface*) { static_cast<WaylandWindow*>(data)->repeating = false; }
// The last repeating key pressed takes the repeat over. Pressing a key that does not repeat leaves
// it running, and so does releasing any key but the repeating one.
void onKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    auto& w = *static_cast<WaylandWindow*>(data);
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
        pressKey(w, key, false);
        if (keyRepeats(w.xkb, key)) {
            w.repeatKey = key;
            w.repeating = true;
            w.nextRepeat = WaylandClock::now() + std::chrono::milliseconds(w.xkb.repeatDelay);
        }
        return;
    }
    onKeyRelease(w.keys, static_cast<uint16_t>(std::min<uint32_t>(key, kPhysicalKeyCount)));
    if (w.repeating && key == w.repeatKey) w.repeating = false;
}
void onModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
    takeModifiers(static_cast<WaylandWindow*>(data)->xkb, depressed, latched, locked, group);
}
// A rate of 0 means no repeat, so one under way stops here. Negative values are kept as 0.
void onRepeatInfo(void* data, wl_keyboard*, int32_t rate, int32_t delay) {
    auto& w = *static_cast<WaylandWindow*>(data);
    w.xkb.repeatRate = std::max(rate, 0);
    w.xkb.repeatDelay = std::max(delay, 0);
    if (rate <= 0) w.repeating = false;
}
const wl_keyboard_listener kKeyboardListener = {onKeymap, onEnter, onLeave, onKey, onModifiers, onRepeatInfo};

}  // namespace

void repeatKeys(WaylandWindow& w) {
    if (!w.repeating || w.xkb.repeatRate <= 0) return;
    // A rate of 25 a second gives 40000 microseconds. The caller's check above keeps the rate from
    // being 0 here.
    const auto period = std::chrono::microseconds(1000000 / w.xkb.repeatRate);
    // Catches up on what fell due since the last call, 50 at most, so a long stall cannot flood
    // the page with keys.
    for (int i = 0; i < 50 && WaylandClock::now() >= w.nextRepeat; ++i) {
        pressKey(w, w.repeatKey, true);
        w.nextRepeat += period;
    }
    // What is still overdue is dropped. After 3 s at 25 a second, 75 periods are due: 50 are sent
    // and the next comes 40 ms from now.
    if (WaylandClock::now() >= w.nextRepeat) w.nextRepeat = WaylandClock::now() + period;
}

namespace {

// A keyboard may come and go while the seat stays. The null tests keep it to one keyboard object,
// however often the capabilities are sent.
void onCapabilities(void* data, wl_seat* seat, uint32_t capabilities) {
    auto& w = *static_cast<WaylandWindow*>(data);
    const bool hasKeyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (hasKeyboard && w.keyboard == nullptr) {
        w.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(w.keyboard, &kKeyboardListener, &w);
    } else if (!hasKeyboard && w.keyboard != nullptr) {
        wl_keyboard_release(w.keyboard);
        w.keyboard = nullptr;
        // No release can arrive from a keyboard that is gone, so the repeat would never end by
        // itself.
        w.repeating = false;
    }
}
void onSeatName(void*, wl_seat*, const char*) {}

}  // namespace

// A const at namespace scope is local to its file, and extern lets the registry code use this one.
extern const wl_seat_listener kSeatListener = {onCapabilities, onSeatName};

}  // namespace swirl
