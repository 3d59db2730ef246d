// SPDX-License-Identifier: MIT
// The Wayland side of the SDL backend (see wayland_side.h).
#include "platform/sdl/wayland/wayland_side.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace swirl {

// A wl_keyboard of the kit's own beside SDL's: the compositor sends both the same keymap and
// modifiers, and SDL keeps its xkb state to itself. Its events wait on a queue of its own,
// taken in after each SDL pump, so SDL's dispatching never runs this code or the other way round.
struct WaylandSeat {
    // SDL's connection, borrowed: endWaylandSide destroys what was made on it but never
    // disconnects it.
    wl_display* display = nullptr;
    wl_event_queue* queue = nullptr;
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    xkb_context* context = nullptr;
    xkb_keymap* keymap = nullptr;
    // Set only when keymap is set too, so a check of state covers both.
    xkb_state* state = nullptr;
};

namespace {

// The evdev code of the key SDL calls right Alt, which is where layouts put AltGr.
constexpr xkb_keycode_t kRightAltKey = 100 + 8;

// Leaves both pointers null, so it can run again at any time: before a new keymap, when the
// keyboard goes, and at the end.
void forgetKeymap(WaylandSeat& seat) {
    if (seat.state != nullptr) xkb_state_unref(seat.state);
    if (seat.keymap != nullptr) xkb_keymap_unref(seat.keymap);
    seat.state = nullptr;
    seat.keymap = nullptr;
}

// A new keymap replaces the old one even when it cannot be read or compiled. Both pointers then
// stay null, and isWaylandAltGrPress answers false until a usable one comes.
void onKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    auto& seat = *static_cast<WaylandSeat*>(data);
    forgetKeymap(seat);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (text != MAP_FAILED) {
            // The size counts the text's closing null, which the parser must not see: 5 bytes
            // holding "abcd" and a null give a length of 4. With no null, the length stops at
            // size.
            seat.keymap = xkb_keymap_new_from_buffer(seat.context, static_cast<const char*>(text), strnlen(static_cast<const char*>(text), size),
                                                     XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
            munmap(text, size);
        }
        if (seat.keymap != nullptr) seat.state = xkb_state_new(seat.keymap);
    }
    // The descriptor is this client's to close, whatever the format and whether or not the mapping
    // worked.
    close(fd);
}
// Empty handlers still need their place in the listener: libwayland aborts on an event whose entry
// is null.
void onEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void onLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void onKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void onModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
    auto& seat = *static_cast<WaylandSeat*>(data);
    // The compositor sends one effective group, passed as the locked layout with the other two at
    // 0. This is what lets isWaylandAltGrPress find the active layout.
    if (seat.state != nullptr) xkb_state_update_mask(seat.state, depressed, latched, locked, 0, 0, group);
}
void onRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener kKeyboardListener = {onKeymap, onEnter, onLeave, onKey, onModifiers, onRepeatInfo};

// Can come again whenever the seat's devices change, so the keyboard is made only if there is none
// yet.
void onCapabilities(void* data, wl_seat* wlSeat, uint32_t capabilities) {
    auto& seat = *static_cast<WaylandSeat*>(data);
    const bool hasKeyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (hasKeyboard && seat.keyboard == nullptr) {
        seat.keyboard = wl_seat_get_keyboard(wlSeat);
        wl_keyboard_add_listener(seat.keyboard, &kKeyboardListener, &seat);
    } else if (!hasKeyboard && seat.keyboard != nullptr) {
        wl_keyboard_destroy(seat.keyboard);
        seat.keyboard = nullptr;
        // The keymap went with its keyboard; the next keyboard brings its own.
        forgetKeymap(seat);
    }
}
void onSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {onCapabilities, onSeatName};

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto& seat = *static_cast<WaylandSeat*>(data);
    if (seat.seat != nullptr || std::strcmp(interface, wl_seat_interface.name) != 0) return;
    // Version 4 brought repeat_info, the last event in kKeyboardListener, so no newer one is asked
    // for: an offer of 7 is bound at 4, an offer of 3 at 3. The first seat announced is kept and
    // later ones are passed over.
    seat.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, std::min<uint32_t>(version, 4)));
    wl_seat_add_listener(seat.seat, &kSeatListener, &seat);
}
void onGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

}  // namespace

// The first reset frees nothing, so a side already started must go through endWaylandSide before
// it comes here again.
void startWaylandSide(WaylandSide& side, wl_display* display) {
    side = {};
    if (display == nullptr) return;
    side.display = display;
    // On the heap because the listeners keep its address for as long as their objects live.
    auto* seat = new WaylandSeat;
    seat->display = display;
    seat->context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    seat->queue = wl_display_create_queue(display);
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    if (seat->context == nullptr || seat->queue == nullptr || wrapped == nullptr) {
        // The wrapper has no field in WaylandSeat, so it is released here; endWaylandSide frees
        // whatever else was made.
        if (wrapped != nullptr) wl_proxy_wrapper_destroy(wrapped);
        side.seat = seat;
        return endWaylandSide(side);
    }
    // Only the wrapper changes queue, so SDL's own display object stays on its own. The registry
    // made through it, and then the seat and keyboard, inherit the kit's queue from birth, so none
    // of their events can land on SDL's.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), seat->queue);
    seat->registry = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    wl_registry_add_listener(seat->registry, &kRegistryListener, seat);
    side.seat = seat;
    // The seat, then its keyboard and keymap: each answer brings the next request.
    for (int round = 0; round < 3; ++round) wl_display_roundtrip_queue(display, seat->queue);
}

// Runs the handlers for events already queued and does not read the socket: SDL's pump reads the
// shared connection, and libwayland sorts each event into its object's queue.
void pumpWaylandSide(WaylandSide& side) {
    if (side.seat != nullptr) wl_display_dispatch_queue_pending(side.seat->display, side.seat->queue);
}

bool isWaylandAltGrPress(const WaylandSide& side, const SDL_KeyboardEvent& event) {
    if (side.seat == nullptr || side.seat->state == nullptr || event.keysym.scancode != SDL_SCANCODE_RALT) return false;
    // The answer follows the active layout: if right Alt types Alt_R in layout 0 and
    // ISO_Level3_Shift in layout 1, the same press is false under the first and true under the
    // second.
    const xkb_layout_index_t layout = xkb_state_key_get_layout(side.seat->state, kRightAltKey);
    const xkb_keysym_t* symbols = nullptr;
    if (layout == XKB_LAYOUT_INVALID ||
        xkb_keymap_key_get_syms_by_level(side.seat->keymap, kRightAltKey, layout, 0, &symbols) != 1)
        return false;
    return symbols[0] == XKB_KEY_ISO_Level3_Shift || symbols[0] == XKB_KEY_Mode_switch;
}

std::string waylandFault(const WaylandSide& side) {
    wl_display* display = side.display;
    if (display == nullptr) return {};
    const int error = wl_display_get_error(display);
    if (error == 0) return {};
    const std::string name = waylandDisplayName();
    if (error == EPROTO) {
        const wl_interface* interface = nullptr;
        uint32_t id = 0;
        // Code and interface mean something only after EPROTO; the interface may still be null,
        // hence the fallback words below.
        const uint32_t code = wl_display_get_protocol_error(display, &interface, &id);
        return "swirl: the Wayland display " + name + " refused a request: error " + std::to_string(code) + " of " +
               (interface != nullptr ? interface->name : "an object");
    }
    return "swirl: lost the connection to the Wayland display " + name + " (" + std::strerror(error) + ")";
}

// Takes a half-built seat or none at all. It has to run while the display is still connected, and
// the objects go before the queue they are attached to.
void endWaylandSide(WaylandSide& side) {
    if (WaylandSeat* seat = side.seat) {
        forgetKeymap(*seat);
        if (seat->keyboard != nullptr) wl_keyboard_destroy(seat->keyboard);
        if (seat->seat != nullptr) wl_seat_destroy(seat->seat);
        if (seat->registry != nullptr) wl_registry_destroy(seat->registry);
        if (seat->queue != nullptr) wl_event_queue_destroy(seat->queue);
        if (seat->context != nullptr) xkb_context_unref(seat->context);
        delete seat;
    }
    // With both pointers null, a second call, a pump or a key check does nothing.
    side = {};
}

}  // namespace swirl
