// SPDX-License-Identifier: MIT
// Keys for the Wayland tests on KWin, through its fake-input protocol (org_kde_kwin_fake_input,
// offered with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1): lines on stdin "press NAME", "release NAME",
// "quit", as the virtual keyboard takes them. NAME is a key's first symbol in LAYOUT (the layout
// KWin was given) or "code:N" (an evdev code). It says "ready" once authenticated, "ok" after each line.

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fake-input-client-protocol.h"

namespace {

org_kde_kwin_fake_input* fake = nullptr;

void onGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        fake = static_cast<org_kde_kwin_fake_input*>(wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}
void onGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

// The evdev code of the first key whose first symbol is `name`, as the virtual keyboard finds it.
int codeOf(xkb_keymap* keymap, const char* name) {
    if (std::strncmp(name, "code:", 5) == 0) return std::atoi(name + 5);
    const xkb_keysym_t wanted = xkb_keysym_from_name(name, XKB_KEYSYM_NO_FLAGS);
    if (wanted == XKB_KEY_NoSymbol) return -1;
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code) {
        const xkb_keysym_t* syms = nullptr;
        if (xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &syms) == 1 && syms[0] == wanted) return static_cast<int>(code) - 8;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s LAYOUT\n", argv[0]);
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, nullptr);
    wl_display_roundtrip(display);
    if (fake == nullptr) {
        std::fprintf(stderr, "the compositor offers no org_kde_kwin_fake_input v4\n");
        return 1;
    }
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names = {"evdev", "pc105", argv[1], "", ""};
    xkb_keymap* keymap = context != nullptr ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    if (keymap == nullptr) {
        std::fprintf(stderr, "no keymap for layout %s\n", argv[1]);
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake, "swirl tests", "keys for the demo under test");
    if (wl_display_roundtrip(display) < 0) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    char line[256];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        char verb[16] = {0}, name[128] = {0};
        if (std::sscanf(line, "%15s %127s", verb, name) < 1) continue;
        if (std::strcmp(verb, "quit") == 0) break;
        const bool pressed = std::strcmp(verb, "press") == 0;
        const int code = codeOf(keymap, name);
        if ((!pressed && std::strcmp(verb, "release") != 0) || code < 0) {
            std::printf("error %s\n", line);
            std::fflush(stdout);
            continue;
        }
        org_kde_kwin_fake_input_keyboard_key(fake, static_cast<uint32_t>(code), pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        if (wl_display_roundtrip(display) < 0) break;
        std::printf("ok\n");
        std::fflush(stdout);
    }
    wl_display_disconnect(display);
    return 0;
}
