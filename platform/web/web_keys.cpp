// SPDX-License-Identifier: MIT
#include "platform/web/web_keys.h"

#include <array>
#include <utility>

namespace swirl {

namespace {

constexpr std::array<std::pair<std::string_view, KeyName>, 44> kNamedKeys{{
    {"Escape", KeyName::escape},     {"Enter", KeyName::enter},        {"Backspace", KeyName::backspace},
    {"Tab", KeyName::tab},           {"F1", KeyName::f1},              {"F2", KeyName::f2},
    {"F3", KeyName::f3},             {"F4", KeyName::f4},              {"F5", KeyName::f5},
    {"F6", KeyName::f6},             {"F7", KeyName::f7},              {"F8", KeyName::f8},
    {"F9", KeyName::f9},             {"F10", KeyName::f10},            {"F11", KeyName::f11},
    {"F12", KeyName::f12},           {"ArrowUp", KeyName::up},         {"ArrowDown", KeyName::down},
    {"ArrowLeft", KeyName::left},    {"ArrowRight", KeyName::right},   {"Home", KeyName::home},
    {"End", KeyName::end},           {"PageUp", KeyName::pageUp},      {"PageDown", KeyName::pageDown},
    {"Insert", KeyName::insert},     {"Delete", KeyName::del},         {"Shift", KeyName::shift},
    {"Control", KeyName::ctrl},      {"Alt", KeyName::alt},            {"Meta", KeyName::gui},
    {"OS", KeyName::gui},            {"AltGraph", KeyName::altGr},     {"CapsLock", KeyName::capsLock},
    {"NumLock", KeyName::numLock},   {"ScrollLock", KeyName::scrollLock}, {"Dead", KeyName::unknown},
    {"Unidentified", KeyName::unknown}, {"Process", KeyName::unknown}, {"Compose", KeyName::unknown},
    {"ContextMenu", KeyName::unknown}, {"Pause", KeyName::unknown},   {"PrintScreen", KeyName::unknown},
    {"Clear", KeyName::unknown},     {"Fn", KeyName::unknown},
}};

// One character, in UTF-8: what the key types.
bool isOneCharacter(std::string_view key) {
    if (key.empty()) return false;
    return key.size() == utf8SequenceLength(static_cast<unsigned char>(key[0]));
}

}  // namespace

KeyName keyNameOf(std::string_view key, std::string_view code) {
    if (key == "Enter" && code == "NumpadEnter") return KeyName::keypadEnter;
    for (const auto& [name, keyName] : kNamedKeys)
        if (name == key) return keyName;
    return isOneCharacter(key) ? KeyName::character : KeyName::unknown;
}

}  // namespace swirl
