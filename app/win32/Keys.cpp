/*
 * Maps the virtual-key code of a keyboard message to Coin's key name, and a key name to the
 * character it types. Neither function keeps any state. Codes that run in order in both numberings
 * are computed from the first key of their range. Ctrl, Alt, Shift and Enter take their side from
 * the message's flags in a switch. Every other key is found in a table, and a code found nowhere
 * gives UNDEFINED.
 */
#include "app/win32/Keys.h"

#include <windows.h>

namespace {

// An entry of kKeys, searched in order by coinKey. With duplicate virtual keys, the first entry
// would win.
struct KeyName {
    unsigned virtualKey;
    SoKeyboardEvent::Key key;
};

// Keys whose code says all. Letters, digits, F keys and the keypad's digits
// run in order in both tables and are computed below.
const KeyName kKeys[] = {
    {VK_LEFT, SoKeyboardEvent::LEFT_ARROW},
    {VK_UP, SoKeyboardEvent::UP_ARROW},
    {VK_RIGHT, SoKeyboardEvent::RIGHT_ARROW},
    {VK_DOWN, SoKeyboardEvent::DOWN_ARROW},
    {VK_PRIOR, SoKeyboardEvent::PAGE_UP},
    {VK_NEXT, SoKeyboardEvent::PAGE_DOWN},
    {VK_HOME, SoKeyboardEvent::HOME},
    {VK_END, SoKeyboardEvent::END},
    {VK_INSERT, SoKeyboardEvent::INSERT},
    {VK_DELETE, SoKeyboardEvent::KEY_DELETE},
    {VK_ESCAPE, SoKeyboardEvent::ESCAPE},
    {VK_TAB, SoKeyboardEvent::TAB},
    {VK_BACK, SoKeyboardEvent::BACKSPACE},
    {VK_SPACE, SoKeyboardEvent::SPACE},
    {VK_PAUSE, SoKeyboardEvent::PAUSE},
    {VK_SNAPSHOT, SoKeyboardEvent::PRINT},
    {VK_CAPITAL, SoKeyboardEvent::CAPS_LOCK},
    {VK_NUMLOCK, SoKeyboardEvent::NUM_LOCK},
    {VK_SCROLL, SoKeyboardEvent::SCROLL_LOCK},
    {VK_LSHIFT, SoKeyboardEvent::LEFT_SHIFT},
    {VK_RSHIFT, SoKeyboardEvent::RIGHT_SHIFT},
    {VK_LCONTROL, SoKeyboardEvent::LEFT_CONTROL},
    {VK_RCONTROL, SoKeyboardEvent::RIGHT_CONTROL},
    {VK_LMENU, SoKeyboardEvent::LEFT_ALT},
    {VK_RMENU, SoKeyboardEvent::RIGHT_ALT},
    {VK_ADD, SoKeyboardEvent::PAD_ADD},
    {VK_SUBTRACT, SoKeyboardEvent::PAD_SUBTRACT},
    {VK_MULTIPLY, SoKeyboardEvent::PAD_MULTIPLY},
    {VK_DIVIDE, SoKeyboardEvent::PAD_DIVIDE},
    {VK_DECIMAL, SoKeyboardEvent::PAD_PERIOD},
    // Punctuation where a US layout has it.
    {VK_OEM_1, SoKeyboardEvent::SEMICOLON},
    {VK_OEM_PLUS, SoKeyboardEvent::EQUAL},
    {VK_OEM_COMMA, SoKeyboardEvent::COMMA},
    {VK_OEM_MINUS, SoKeyboardEvent::MINUS},
    {VK_OEM_PERIOD, SoKeyboardEvent::PERIOD},
    {VK_OEM_2, SoKeyboardEvent::SLASH},
    {VK_OEM_3, SoKeyboardEvent::GRAVE},
    {VK_OEM_4, SoKeyboardEvent::BRACKETLEFT},
    {VK_OEM_5, SoKeyboardEvent::BACKSLASH},
    {VK_OEM_6, SoKeyboardEvent::BRACKETRIGHT},
    {VK_OEM_7, SoKeyboardEvent::APOSTROPHE},
};

// Coin's keypad digits are not in order.
const SoKeyboardEvent::Key kPadDigits[] = {
    SoKeyboardEvent::PAD_0, SoKeyboardEvent::PAD_1, SoKeyboardEvent::PAD_2, SoKeyboardEvent::PAD_3,
    SoKeyboardEvent::PAD_4, SoKeyboardEvent::PAD_5, SoKeyboardEvent::PAD_6, SoKeyboardEvent::PAD_7,
    SoKeyboardEvent::PAD_8, SoKeyboardEvent::PAD_9,
};

// Adds steps to Coin's code of the first key of a run. This holds only for runs Coin numbers
// consecutively: letters, digits and F1 to F12.
SoKeyboardEvent::Key offset(SoKeyboardEvent::Key first, unsigned steps) {
    return static_cast<SoKeyboardEvent::Key>(static_cast<unsigned>(first) + steps);
}

}  // namespace

// '7' is 0x37, 7 past '0', so it gives NUMBER_0 plus 7. The side-specific codes VK_LSHIFT and the
// like, if passed in directly, skip the switch and are found in kKeys.
SoKeyboardEvent::Key coinKey(unsigned virtualKey, unsigned scanCode, bool extended) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') return offset(SoKeyboardEvent::A, virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9') return offset(SoKeyboardEvent::NUMBER_0, virtualKey - '0');
    if (virtualKey >= VK_F1 && virtualKey <= VK_F12) return offset(SoKeyboardEvent::F1, virtualKey - VK_F1);
    // VK_NUMPAD0 to VK_NUMPAD9 index kPadDigits in order, because Coin's own pad codes do not run
    // in order.
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) return kPadDigits[virtualKey - VK_NUMPAD0];
    // Window messages name Shift, Ctrl and Alt without their side.
    switch (virtualKey) {
        // The keypad's Enter has the extended bit and the main Enter does not.
        case VK_RETURN: return extended ? SoKeyboardEvent::PAD_ENTER : SoKeyboardEvent::RETURN;
        case VK_CONTROL: return extended ? SoKeyboardEvent::RIGHT_CONTROL : SoKeyboardEvent::LEFT_CONTROL;
        case VK_MENU: return extended ? SoKeyboardEvent::RIGHT_ALT : SoKeyboardEvent::LEFT_ALT;
        case VK_SHIFT:
            // Neither Shift key is an extended one; their scan codes differ.
            return MapVirtualKeyW(scanCode, MAPVK_VSC_TO_VK_EX) == VK_RSHIFT ? SoKeyboardEvent::RIGHT_SHIFT
                                                                            : SoKeyboardEvent::LEFT_SHIFT;
        default: break;
    }
    // A linear search of about forty entries, done once for each key message.
    for (const KeyName &name : kKeys) {
        if (name.virtualKey == virtualKey) return name.key;
    }
    return SoKeyboardEvent::UNDEFINED;
}

char printableCharacter(SoKeyboardEvent::Key key) {
    // Coin's codes of the printable keys are their ASCII characters.
    const unsigned code = static_cast<unsigned>(key);
    // SPACE gives ' '. Any code outside 0x20 to 0x7e gives '\0', which Coin reads as no character.
    return code >= 0x20 && code < 0x7f ? static_cast<char>(code) : '\0';
}
