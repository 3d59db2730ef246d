// SPDX-License-Identifier: MIT
// Key events of the compositor's keymap in the keyboard rules' terms (see xkb_keys.h).
#include "platform/wayland/xkb_keys.h"

#include <linux/input-event-codes.h>

#include <cstdlib>
#include <cstring>

namespace swirl {

namespace {

// xkb keycodes are evdev codes plus 8.
constexpr uint32_t kEvdevOffset = 8;

// A symbol may stand for a key on either side of the keyboard, so several rows share one name.
// `describePress` scans the whole table, which works only while no symbol appears twice with
// different names.
struct XkbName {
    xkb_keysym_t symbol;
    KeyName name;
};

// The keys with names of their own, by the keysym they type (platform/key_table.h has the rest).
constexpr XkbName kNamedSymbols[] = {
    {XKB_KEY_Escape, KeyName::escape},       {XKB_KEY_Return, KeyName::enter},
    {XKB_KEY_KP_Enter, KeyName::keypadEnter}, {XKB_KEY_BackSpace, KeyName::backspace},
    {XKB_KEY_Tab, KeyName::tab},             {XKB_KEY_ISO_Left_Tab, KeyName::tab},
    {XKB_KEY_F1, KeyName::f1},   {XKB_KEY_F2, KeyName::f2},   {XKB_KEY_F3, KeyName::f3},   {XKB_KEY_F4, KeyName::f4},
    {XKB_KEY_F5, KeyName::f5},   {XKB_KEY_F6, KeyName::f6},   {XKB_KEY_F7, KeyName::f7},   {XKB_KEY_F8, KeyName::f8},
    {XKB_KEY_F9, KeyName::f9},   {XKB_KEY_F10, KeyName::f10}, {XKB_KEY_F11, KeyName::f11}, {XKB_KEY_F12, KeyName::f12},
    {XKB_KEY_Up, KeyName::up},   {XKB_KEY_Down, KeyName::down}, {XKB_KEY_Left, KeyName::left}, {XKB_KEY_Right, KeyName::right},
    {XKB_KEY_Home, KeyName::home}, {XKB_KEY_End, KeyName::end}, {XKB_KEY_Prior, KeyName::pageUp},
    {XKB_KEY_Next, KeyName::pageDown}, {XKB_KEY_Insert, KeyName::insert}, {XKB_KEY_Delete, KeyName::del},
    {XKB_KEY_Shift_L, KeyName::shift}, {XKB_KEY_Shift_R, KeyName::shift},
    {XKB_KEY_Control_L, KeyName::ctrl}, {XKB_KEY_Control_R, KeyName::ctrl},
    {XKB_KEY_Alt_L, KeyName::alt}, {XKB_KEY_Alt_R, KeyName::alt}, {XKB_KEY_Meta_L, KeyName::alt}, {XKB_KEY_Meta_R, KeyName::alt},
    {XKB_KEY_Super_L, KeyName::gui}, {XKB_KEY_Super_R, KeyName::gui},
    {XKB_KEY_ISO_Level3_Shift, KeyName::altGr}, {XKB_KEY_Mode_switch, KeyName::altGr},
    {XKB_KEY_Caps_Lock, KeyName::capsLock}, {XKB_KEY_Num_Lock, KeyName::numLock}, {XKB_KEY_Scroll_Lock, KeyName::scrollLock},
};

// The keypad's digits and period by their place, whatever Num Lock makes them type.
constexpr struct {
    // The raw evdev code, compared before `kEvdevOffset` is added: `KEY_KP7` is 71 here, though
    // xkbcommon knows the key as 79.
    uint32_t evdevKey;
    KeyName name;
} kKeypadKeys[] = {
    {KEY_KP0, KeyName::keypad0}, {KEY_KP1, KeyName::keypad1}, {KEY_KP2, KeyName::keypad2}, {KEY_KP3, KeyName::keypad3},
    {KEY_KP4, KeyName::keypad4}, {KEY_KP5, KeyName::keypad5}, {KEY_KP6, KeyName::keypad6}, {KEY_KP7, KeyName::keypad7},
    {KEY_KP8, KeyName::keypad8}, {KEY_KP9, KeyName::keypad9}, {KEY_KPDOT, KeyName::keypadPeriod},
};

// Refuses the control ranges and DEL, and also 0, which `xkb_keysym_to_utf32` returns for a symbol
// with no character.
bool prints(char32_t character) { return character >= 0x20 && character != 0x7F && !(character >= 0x80 && character < 0xA0); }

// Held, latched and locked modifiers all count. xkbcommon answers -1 when the keymap has no
// modifier of that name, and `> 0` reads that as not active.
bool active(xkb_state* state, const char* modifier) {
    return xkb_state_mod_name_is_active(state, modifier, XKB_STATE_MODS_EFFECTIVE) > 0;
}

// The locale's compose table, as libc would pick the locale; "C" has none of its own in
// xkbcommon's eyes, and en_US.UTF-8's is what X gives it.
xkb_compose_table* composeTableOfLocale(xkb_context* context) {
    const char* locale = nullptr;
    // The first variable that is set and not empty wins: with `LC_ALL` empty and `LANG` at
    // de_DE.UTF-8, the loop passes on to `LANG`.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    if (locale == nullptr || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0) locale = "en_US.UTF-8";
    xkb_compose_table* table = xkb_compose_table_new_from_locale(context, locale, XKB_COMPOSE_COMPILE_NO_FLAGS);
    // A locale without a table of its own gets this one too. The result can still be null, and the
    // caller owns the reference otherwise.
    if (table == nullptr) table = xkb_compose_table_new_from_locale(context, "en_US.UTF-8", XKB_COMPOSE_COMPILE_NO_FLAGS);
    return table;
}

// Nulling both pointers matters as much as the release, since the other functions test them to
// learn whether there is a keymap.
void forgetKeymap(XkbKeys& keys) {
    if (keys.state != nullptr) xkb_state_unref(keys.state);
    if (keys.keymap != nullptr) xkb_keymap_unref(keys.keymap);
    keys.state = nullptr;
    keys.keymap = nullptr;
}

}  // namespace

// Fails only without a context. A missing compose table leaves `compose` null, and keys then type
// straight from the keymap. The old pointers are overwritten unreleased, so a second start needs
// `endXkb` first.
bool startXkb(XkbKeys& keys) {
    keys.context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (keys.context == nullptr) return false;
    keys.composeTable = composeTableOfLocale(keys.context);
    if (keys.composeTable != nullptr) keys.compose = xkb_compose_state_new(keys.composeTable, XKB_COMPOSE_STATE_NO_FLAGS);
    return true;
}

bool takeKeymap(XkbKeys& keys, const char* text, size_t size) {
    // `strnlen` stops at the terminator or at `size`, so the text may have a terminator or not.
    xkb_keymap* keymap = xkb_keymap_new_from_buffer(keys.context, text, strnlen(text, size), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap == nullptr) return false;
    xkb_state* state = xkb_state_new(keymap);
    if (state == nullptr) {
        xkb_keymap_unref(keymap);
        return false;
    }
    // The old keymap goes only now that both new objects exist, which is what keeps the keys
    // unchanged on failure.
    forgetKeymap(keys);
    keys.keymap = keymap;
    keys.state = state;
    // A sequence half typed under the old keymap must not swallow the first key of the new one.
    if (keys.compose != nullptr) xkb_compose_state_reset(keys.compose);
    return true;
}

// The compositor's masks replace the whole modifier state, so key presses are never fed into it
// here. `group` goes in as the locked layout, the other two layout parts staying 0. Before the
// first keymap the call does nothing.
void takeModifiers(XkbKeys& keys, uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
    if (keys.state != nullptr) xkb_state_update_mask(keys.state, depressed, latched, locked, 0, 0, group);
}

XkbPress describePress(XkbKeys& keys, uint32_t evdevKey, bool repeat) {
    XkbPress press;
    press.event.physicalKey = static_cast<uint16_t>(evdevKey < kPhysicalKeyCount ? evdevKey : kPhysicalKeyCount);
    press.event.repeat = repeat;
    if (keys.state == nullptr) return press;
    const xkb_keycode_t code = evdevKey + kEvdevOffset;
    KeyModifiers& modifiers = press.event.modifiers;
    modifiers.shift = active(keys.state, XKB_MOD_NAME_SHIFT);
    modifiers.ctrl = active(keys.state, XKB_MOD_NAME_CTRL);
    modifiers.alt = active(keys.state, XKB_MOD_NAME_ALT);
    modifiers.numLock = active(keys.state, XKB_MOD_NAME_NUM);
    modifiers.altGr = active(keys.state, "Mod5");  // where xkeyboard-config puts level 3
    const xkb_keysym_t symbol = xkb_state_key_get_one_sym(keys.state, code);
    const xkb_layout_index_t layout = xkb_state_key_get_layout(keys.state, code);
    const xkb_keysym_t* unshifted = nullptr;
    // Level 0 of the layout in force is the key without Shift. `hasBase` requires exactly one
    // symbol there, and guards each read of `unshifted[0]` below.
    const bool hasBase = layout != XKB_LAYOUT_INVALID && xkb_keymap_key_get_syms_by_level(keys.keymap, code, layout, 0, &unshifted) == 1;

    KeyName& name = press.event.name;
    for (const auto& keypad : kKeypadKeys)
        if (keypad.evdevKey == evdevKey) name = keypad.name;
    // Runs only when the keypad's places gave no name. The unshifted symbol decides only where the
    // present modifiers leave the key with no symbol at all.
    if (name == KeyName::unknown)
        for (const XkbName& named : kNamedSymbols)
            if (named.symbol == symbol || (hasBase && named.symbol == unshifted[0] && symbol == XKB_KEY_NoSymbol)) name = named.name;
    const char32_t base = hasBase ? xkb_keysym_to_utf32(unshifted[0]) : 0;
    if (name == KeyName::unknown && (prints(base) || prints(xkb_keysym_to_utf32(symbol)))) {
        name = KeyName::character;
        // The unshifted character comes first: Shift+6 on a US layout reports '6' with `shift`
        // set, while '^' arrives as the text.
        press.event.symbol = prints(base) ? base : xkb_keysym_to_utf32(symbol);
    }

    // What it types: through the compose table first (a dead key types nothing until the key after it).
    if (keys.compose != nullptr && !repeat && xkb_compose_state_feed(keys.compose, symbol) == XKB_COMPOSE_FEED_ACCEPTED) {
        // Repeats are not fed, so a held key cannot advance a sequence. xkbcommon ignores modifier
        // symbols, so Shift pressed between a dead key and its letter does not break it.
        switch (xkb_compose_state_get_status(keys.compose)) {
            case XKB_COMPOSE_COMPOSING: return press;
            case XKB_COMPOSE_COMPOSED:
                // Dead acute followed by e gives the two bytes of é; a result too long for the
                // array is cut short.
                xkb_compose_state_get_utf8(keys.compose, press.text.data(), press.text.size());
                xkb_compose_state_reset(keys.compose);
                return press;
            // The key that breaks a sequence types nothing itself, but its event still goes back
            // to the caller.
            case XKB_COMPOSE_CANCELLED: xkb_compose_state_reset(keys.compose); return press;
            case XKB_COMPOSE_NOTHING: break;
        }
    }
    // The test looks at the symbol, so Return, whose character is 0x0D, types no text.
    if (prints(xkb_keysym_to_utf32(symbol))) xkb_state_key_get_utf8(keys.state, code, press.text.data(), press.text.size());
    return press;
}

// Needs both the compositor's rate and the keymap's consent for that key; keymaps commonly exclude
// modifiers.
bool keyRepeats(const XkbKeys& keys, uint32_t evdevKey) {
    return keys.keymap != nullptr && keys.repeatRate > 0 && xkb_keymap_key_repeats(keys.keymap, evdevKey + kEvdevOffset) != 0;
}

// Each pointer is tested, so this also works after a start that failed. The final assignment
// restores the default repeat rate and delay and leaves a second call nothing to release.
void endXkb(XkbKeys& keys) {
    forgetKeymap(keys);
    if (keys.compose != nullptr) xkb_compose_state_unref(keys.compose);
    if (keys.composeTable != nullptr) xkb_compose_table_unref(keys.composeTable);
    if (keys.context != nullptr) xkb_context_unref(keys.context);
    keys = {};
}

}  // namespace swirl
