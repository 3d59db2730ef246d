// SPDX-License-Identifier: MIT
// A keyboard for the Wayland tests: one virtual keyboard in the compositor's seat with a real
// layout (compiled from RMLVO names), driven by lines on stdin: "press NAME", "release NAME",
// "layout LAYOUT" (a new keymap, as a layout switch sends), "quit". NAME is a key's first symbol in that layout (q, Return, ISO_Level3_Shift, dead_acute)
// or "code:N" (an evdev code). It says "ready" once the keymap is in, "ok" after each line.
//
// The virtual-keyboard protocol's XML is not packaged; its two interfaces are written out here.

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

// Turns text commands into key events on a virtual keyboard in the compositor. Startup has a fixed
// order: bind the seat and the keyboard manager, create the keyboard, send its keymap, and only
// then report readiness. After that each key command is looked up in the current keymap, sent as a
// key event and followed by the modifier state that results from it. The keymap and the xkb state
// in main mirror what the compositor was given, so a layout switch has to replace both.
extern const wl_interface zwp_virtual_keyboard_v1_interface;
// The extern declarations let the types table below take the address of the keyboard interface
// before its definition, and give these constants external linkage, which C++ does not by default.
extern const wl_interface zwp_virtual_keyboard_manager_v1_interface;

// One entry for each argument of the signature "on": the existing seat object, then the interface
// of the new object.
static const wl_interface* manager_create_types[] = {&wl_seat_interface, &zwp_virtual_keyboard_v1_interface};
static const struct wl_message manager_requests[] = {{"create_virtual_keyboard", "on", manager_create_types}};
const wl_interface zwp_virtual_keyboard_manager_v1_interface = {
    "zwp_virtual_keyboard_manager_v1", 1, 1, manager_requests, 0, nullptr};

// Null marks an argument that has no interface. The table must be at least as long as the longest
// signature that uses it, the four arguments of "uuuu".
static const wl_interface* no_types[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
// A request's position here is its opcode on the wire, so the order must agree with the enum
// below.
static const struct wl_message keyboard_requests[] = {
    {"keymap", "uhu", no_types},
    {"key", "uuu", no_types},
    {"modifiers", "uuuu", no_types},
    {"destroy", "", no_types},
};
const wl_interface zwp_virtual_keyboard_v1_interface = {
    "zwp_virtual_keyboard_v1", 1, 4, keyboard_requests, 0, nullptr};

enum { KEYMAP, KEY, MODIFIERS };

struct globals {
    struct wl_seat* seat;
    struct wl_proxy* manager;
};

static void on_global(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    (void)version;
    auto* found = static_cast<globals*>(data);
    // Only the first seat announced is kept; later ones are passed over.
    if (strcmp(interface, wl_seat_interface.name) == 0 && found->seat == nullptr)
        found->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        found->manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
}
// Does nothing, but has to exist: libwayland aborts on an event whose listener entry is null.
static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name) { (void)data, (void)registry, (void)name; }
static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

static uint32_t now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

// The evdev code of the first key whose first symbol (any group's first level) is `name`.
static int code_of(struct xkb_keymap* keymap, const char* name) {
    if (strncmp(name, "code:", 5) == 0) return atoi(name + 5);
    const xkb_keysym_t wanted = xkb_keysym_from_name(name, XKB_KEYSYM_NO_FLAGS);
    if (wanted == XKB_KEY_NoSymbol) return -1;
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code) {
        const xkb_keysym_t* syms = nullptr;
        // Looks at the first layout's first level only, and takes a key only if it gives exactly
        // one symbol there; the lowest such code wins. XKB keycodes are evdev codes plus 8, so
        // keycode 24 comes back as 16.
        if (xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &syms) == 1 && syms[0] == wanted) return (int)code - 8;
    }
    return -1;
}

// Compiles the layout's keymap and hands it to the compositor; null when it does not compile.
static xkb_keymap* send_keymap(struct wl_proxy* keyboard, struct xkb_context* context, const char* layout,
                               const char* variant, const char* options) {
    const xkb_rule_names names = {"evdev", "pc105", layout, variant, options};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap == nullptr) return nullptr;
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    // Counts the closing NUL, which is written to the file and included in the size sent.
    const size_t size = strlen(text) + 1;
    const int fd = memfd_create("swirl-test-keymap", MFD_CLOEXEC);
    // A failure here ends the program, since a null return is kept for a layout that does not
    // compile.
    if (fd < 0 || write(fd, text, size) != (ssize_t)size) {
        perror("keymap");
        exit(1);
    }
    wl_proxy_marshal(keyboard, KEYMAP, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, (uint32_t)size);
    // Can be closed at once: libwayland duplicates the descriptor when it marshals the request.
    close(fd);
    free(text);
    return keymap;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s LAYOUT [VARIANT] [OPTIONS]\n", argv[0]);
        return 2;
    }
    struct wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    globals found = {nullptr, nullptr};
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &found);
    // The globals arrive as events, so found stays empty until this round trip has dispatched
    // them.
    wl_display_roundtrip(display);
    if (found.seat == nullptr || found.manager == nullptr) {
        fprintf(stderr, "the compositor has no seat or no virtual keyboards\n");
        return 1;
    }
    struct xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // Opcode 0 is create_virtual_keyboard; the null holds the place of the new object's id, which
    // libwayland fills in.
    struct wl_proxy* keyboard = wl_proxy_marshal_constructor(found.manager, 0, &zwp_virtual_keyboard_v1_interface,
                                                             found.seat, nullptr);
    xkb_keymap* keymap = context ? send_keymap(keyboard, context, argv[1], argc > 2 ? argv[2] : "", argc > 3 ? argv[3] : "") : nullptr;
    if (keymap == nullptr) {
        fprintf(stderr, "no keymap for layout %s\n", argv[1]);
        return 1;
    }
    struct xkb_state* state = xkb_state_new(keymap);
    // Waits until the compositor has handled the keymap; a protocol error, such as a refusal,
    // shows only here.
    if (wl_display_roundtrip(display) < 0) {
        fprintf(stderr, "the compositor refused the keyboard\n");
        return 1;
    }
    printf("ready\n");
    // Into a pipe stdout is fully buffered, so without a flush the reader would wait for an answer
    // still held here.
    fflush(stdout);

    char line[256];
    while (fgets(line, sizeof line, stdin) != nullptr) {
        char verb[16] = {0}, name[128] = {0};
        // The widths leave room for the NUL in both buffers. A blank line is skipped without an
        // answer.
        if (sscanf(line, "%15s %127s", verb, name) < 1) continue;
        if (strcmp(verb, "quit") == 0) break;
        if (strcmp(verb, "layout") == 0) {
            // The variant and options from the command line are not carried over to the new
            // layout.
            xkb_keymap* next = send_keymap(keyboard, context, name, "", "");
            if (next == nullptr || wl_display_roundtrip(display) < 0) {
                printf("error %s\n", line);
                fflush(stdout);
                continue;
            }
            // The new state starts with no key or modifier held, whatever was down before the
            // switch.
            xkb_state_unref(state);
            xkb_keymap_unref(keymap);
            keymap = next;
            state = xkb_state_new(keymap);
            printf("ok\n");
            fflush(stdout);
            continue;
        }
        const int pressed = strcmp(verb, "press") == 0;
        const int code = code_of(keymap, name);
        if ((!pressed && strcmp(verb, "release") != 0) || code < 0) {
            printf("error %s\n", line);
            fflush(stdout);
            continue;
        }
        // The request takes the plain evdev code, while the xkb state below needs it plus 8.
        wl_proxy_marshal(keyboard, KEY, now_ms(), (uint32_t)code, pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        xkb_state_update_key(state, (xkb_keycode_t)code + 8, pressed ? XKB_KEY_DOWN : XKB_KEY_UP);
        // Sent after the state has taken the key, so that the masks include it: a pressed Shift
        // shows as depressed at once, and its release clears it.
        wl_proxy_marshal(keyboard, MODIFIERS, xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
                         xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
                         xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED),
                         xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE));
        // With this round trip, "ok" means the compositor has processed both requests, not merely
        // that they were queued.
        if (wl_display_roundtrip(display) < 0) break;
        printf("ok\n");
        fflush(stdout);
    }
    wl_display_disconnect(display);
    return 0;
}
