/*
 * Turns SDL key events into the layer's keyboard state. A table indexed by SDL scancode and built
 * on first use gives each key's DirectInput scan code, with 0 for keys that have none.
 * TakeKeyboardEvents drains only the key-down and key-up events from SDL's queue, in batches,
 * looks each one up, and sets or clears that key; all other event types stay queued.
 */
#include "platform/input/sdl/keyboard_sdl.h"

#include <SDL.h>

#include <array>

#include "platform/input/keyboard_state.h"

namespace platform::sdl {
namespace {

using ScancodeTable = std::array<BYTE, SDL_NUM_SCANCODES>;

// SDL names keys by their USB usage; DirectInput by the PC's set-1 make
// code, with bit 7 for the keys that send an E0 prefix.
ScancodeTable MakeTable() {
    // Value-initialised, so every SDL scancode not set below stays 0, which means no key.
    ScancodeTable t{};
    const BYTE letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                              0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    // This relies on SDL numbering A to Z consecutively, with the letters array in the same order.
    for (int i = 0; i < 26; ++i) t[SDL_SCANCODE_A + i] = letters[i];
    // SDL numbers the keys 1 to 9 consecutively and puts 0 after 9; for example, SDL_SCANCODE_5
    // gets 0x02 + 4 = 0x06.
    for (int i = 0; i < 9; ++i) t[SDL_SCANCODE_1 + i] = static_cast<BYTE>(0x02 + i);
    t[SDL_SCANCODE_0] = 0x0B;
    t[SDL_SCANCODE_RETURN] = 0x1C;
    t[SDL_SCANCODE_ESCAPE] = 0x01;
    t[SDL_SCANCODE_BACKSPACE] = 0x0E;
    t[SDL_SCANCODE_TAB] = 0x0F;
    t[SDL_SCANCODE_SPACE] = 0x39;
    t[SDL_SCANCODE_MINUS] = 0x0C;
    t[SDL_SCANCODE_EQUALS] = 0x0D;
    t[SDL_SCANCODE_LEFTBRACKET] = 0x1A;
    t[SDL_SCANCODE_RIGHTBRACKET] = 0x1B;
    t[SDL_SCANCODE_BACKSLASH] = 0x2B;
    // Two SDL keys share this entry, so releasing either one clears it; the same holds for MUTE
    // and AUDIOMUTE.
    t[SDL_SCANCODE_NONUSHASH] = 0x2B;
    t[SDL_SCANCODE_SEMICOLON] = 0x27;
    t[SDL_SCANCODE_APOSTROPHE] = 0x28;
    t[SDL_SCANCODE_GRAVE] = 0x29;
    t[SDL_SCANCODE_COMMA] = 0x33;
    t[SDL_SCANCODE_PERIOD] = 0x34;
    t[SDL_SCANCODE_SLASH] = 0x35;
    t[SDL_SCANCODE_CAPSLOCK] = 0x3A;
    // F1 to F10 run consecutively from 0x3B to 0x44, and the later F keys break the run.
    for (int i = 0; i < 10; ++i) t[SDL_SCANCODE_F1 + i] = static_cast<BYTE>(0x3B + i);
    t[SDL_SCANCODE_F11] = 0x57;
    t[SDL_SCANCODE_F12] = 0x58;
    t[SDL_SCANCODE_F13] = 0x64;
    t[SDL_SCANCODE_F14] = 0x65;
    t[SDL_SCANCODE_F15] = 0x66;
    t[SDL_SCANCODE_PRINTSCREEN] = 0xB7;
    t[SDL_SCANCODE_SCROLLLOCK] = 0x46;
    t[SDL_SCANCODE_PAUSE] = 0xC5;
    t[SDL_SCANCODE_INSERT] = 0xD2;
    t[SDL_SCANCODE_HOME] = 0xC7;
    t[SDL_SCANCODE_PAGEUP] = 0xC9;
    t[SDL_SCANCODE_DELETE] = 0xD3;
    t[SDL_SCANCODE_END] = 0xCF;
    t[SDL_SCANCODE_PAGEDOWN] = 0xD1;
    t[SDL_SCANCODE_RIGHT] = 0xCD;
    t[SDL_SCANCODE_LEFT] = 0xCB;
    t[SDL_SCANCODE_DOWN] = 0xD0;
    t[SDL_SCANCODE_UP] = 0xC8;
    t[SDL_SCANCODE_NUMLOCKCLEAR] = 0x45;
    t[SDL_SCANCODE_KP_DIVIDE] = 0xB5;
    t[SDL_SCANCODE_KP_MULTIPLY] = 0x37;
    t[SDL_SCANCODE_KP_MINUS] = 0x4A;
    t[SDL_SCANCODE_KP_PLUS] = 0x4E;
    t[SDL_SCANCODE_KP_ENTER] = 0x9C;
    t[SDL_SCANCODE_KP_1] = 0x4F;
    t[SDL_SCANCODE_KP_2] = 0x50;
    t[SDL_SCANCODE_KP_3] = 0x51;
    t[SDL_SCANCODE_KP_4] = 0x4B;
    t[SDL_SCANCODE_KP_5] = 0x4C;
    t[SDL_SCANCODE_KP_6] = 0x4D;
    t[SDL_SCANCODE_KP_7] = 0x47;
    t[SDL_SCANCODE_KP_8] = 0x48;
    t[SDL_SCANCODE_KP_9] = 0x49;
    t[SDL_SCANCODE_KP_0] = 0x52;
    t[SDL_SCANCODE_KP_PERIOD] = 0x53;
    t[SDL_SCANCODE_KP_EQUALS] = 0x8D;
    t[SDL_SCANCODE_KP_COMMA] = 0xB3;
    t[SDL_SCANCODE_NONUSBACKSLASH] = 0x56;
    t[SDL_SCANCODE_APPLICATION] = 0xDD;
    t[SDL_SCANCODE_POWER] = 0xDE;
    t[SDL_SCANCODE_SLEEP] = 0xDF;
    t[SDL_SCANCODE_INTERNATIONAL1] = 0x73;  // the Japanese keyboard's backslash-underscore key
    t[SDL_SCANCODE_INTERNATIONAL2] = 0x70;  // kana
    t[SDL_SCANCODE_INTERNATIONAL3] = 0x7D;  // yen
    t[SDL_SCANCODE_INTERNATIONAL4] = 0x79;  // convert
    t[SDL_SCANCODE_INTERNATIONAL5] = 0x7B;  // no convert
    t[SDL_SCANCODE_LCTRL] = 0x1D;
    t[SDL_SCANCODE_LSHIFT] = 0x2A;
    t[SDL_SCANCODE_LALT] = 0x38;
    t[SDL_SCANCODE_LGUI] = 0xDB;
    t[SDL_SCANCODE_RCTRL] = 0x9D;
    t[SDL_SCANCODE_RSHIFT] = 0x36;
    t[SDL_SCANCODE_RALT] = 0xB8;
    t[SDL_SCANCODE_RGUI] = 0xDC;
    t[SDL_SCANCODE_MUTE] = 0xA0;
    t[SDL_SCANCODE_VOLUMEUP] = 0xB0;
    t[SDL_SCANCODE_VOLUMEDOWN] = 0xAE;
    t[SDL_SCANCODE_AUDIONEXT] = 0x99;
    t[SDL_SCANCODE_AUDIOPREV] = 0x90;
    t[SDL_SCANCODE_AUDIOSTOP] = 0xA4;
    t[SDL_SCANCODE_AUDIOPLAY] = 0xA2;
    t[SDL_SCANCODE_AUDIOMUTE] = 0xA0;
    t[SDL_SCANCODE_CALCULATOR] = 0xA1;
    return t;
}

}  // namespace

BYTE ScancodeToDik(int sdlScancode) {
    static const ScancodeTable table = MakeTable();
    // A value outside the table answers 0, the same as a key without a code.
    if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return 0;
    return table[static_cast<std::size_t>(sdlScancode)];
}

void TakeKeyboardEvents() {
    SDL_Event events[32];
    for (;;) {
        // SDL_KEYDOWN and SDL_KEYUP are adjacent event types, so this range removes up to 32 key
        // events and nothing else. Events are applied in queue order, so a press followed by a
        // release in the same batch ends with the key up. A count of 0 or below ends the loop.
        const int count = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYUP);
        if (count <= 0) break;
        for (int i = 0; i < count; ++i) {
            const BYTE scanCode = ScancodeToDik(events[i].key.keysym.scancode);
            // A key without a code is still taken off the queue and dropped.
            if (scanCode != 0) SetKeyboardKey(scanCode, events[i].type == SDL_KEYDOWN);
        }
    }
    // A change of layout has no bearing on scan codes.
    SDL_FlushEvent(SDL_KEYMAPCHANGED);
}

}  // namespace platform::sdl
