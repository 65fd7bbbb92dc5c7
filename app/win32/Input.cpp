/*
 * Turns one window message into a Coin event. coinKey maps a virtual key through ranges, then a
 * switch for side-less modifiers and Enter, then a table, and printableCharacter derives the key's
 * character. coinEvent fills one of the three events kept in CoinEvents, and stamped adds the
 * time, the position flipped to Coin's lower-left origin, and the Shift, Ctrl and Alt state. The
 * same objects are refilled on every call, so a caller must use the returned event before the next
 * one.
 */
#include "app/win32/Input.h"

#include <Inventor/SbTime.h>

namespace {

// One pair of the table that coinKey searches once the ranges and the switch have not matched.
struct KeyName {
    unsigned virtualKey;
    SoKeyboardEvent::Key key;
};

// Keys whose code says all. Letters, digits, F keys and the keypad's digits
// run in order in both tables and are computed below.
const KeyName kKeys[] = {
    {VK_LEFT, SoKeyboardEvent::LEFT_ARROW}, {VK_UP, SoKeyboardEvent::UP_ARROW},
    {VK_RIGHT, SoKeyboardEvent::RIGHT_ARROW}, {VK_DOWN, SoKeyboardEvent::DOWN_ARROW},
    {VK_PRIOR, SoKeyboardEvent::PAGE_UP}, {VK_NEXT, SoKeyboardEvent::PAGE_DOWN}, {VK_HOME, SoKeyboardEvent::HOME},
    {VK_END, SoKeyboardEvent::END}, {VK_INSERT, SoKeyboardEvent::INSERT}, {VK_DELETE, SoKeyboardEvent::KEY_DELETE},
    {VK_ESCAPE, SoKeyboardEvent::ESCAPE}, {VK_TAB, SoKeyboardEvent::TAB}, {VK_BACK, SoKeyboardEvent::BACKSPACE},
    {VK_SPACE, SoKeyboardEvent::SPACE}, {VK_PAUSE, SoKeyboardEvent::PAUSE}, {VK_SNAPSHOT, SoKeyboardEvent::PRINT},
    {VK_CAPITAL, SoKeyboardEvent::CAPS_LOCK}, {VK_NUMLOCK, SoKeyboardEvent::NUM_LOCK},
    {VK_SCROLL, SoKeyboardEvent::SCROLL_LOCK}, {VK_LSHIFT, SoKeyboardEvent::LEFT_SHIFT},
    {VK_RSHIFT, SoKeyboardEvent::RIGHT_SHIFT}, {VK_LCONTROL, SoKeyboardEvent::LEFT_CONTROL},
    {VK_RCONTROL, SoKeyboardEvent::RIGHT_CONTROL}, {VK_LMENU, SoKeyboardEvent::LEFT_ALT},
    {VK_RMENU, SoKeyboardEvent::RIGHT_ALT}, {VK_ADD, SoKeyboardEvent::PAD_ADD},
    {VK_SUBTRACT, SoKeyboardEvent::PAD_SUBTRACT}, {VK_MULTIPLY, SoKeyboardEvent::PAD_MULTIPLY},
    {VK_DIVIDE, SoKeyboardEvent::PAD_DIVIDE}, {VK_DECIMAL, SoKeyboardEvent::PAD_PERIOD},
    // Punctuation where a US layout has it.
    {VK_OEM_1, SoKeyboardEvent::SEMICOLON}, {VK_OEM_PLUS, SoKeyboardEvent::EQUAL},
    {VK_OEM_COMMA, SoKeyboardEvent::COMMA}, {VK_OEM_MINUS, SoKeyboardEvent::MINUS},
    {VK_OEM_PERIOD, SoKeyboardEvent::PERIOD}, {VK_OEM_2, SoKeyboardEvent::SLASH}, {VK_OEM_3, SoKeyboardEvent::GRAVE},
    {VK_OEM_4, SoKeyboardEvent::BRACKETLEFT}, {VK_OEM_5, SoKeyboardEvent::BACKSLASH},
    {VK_OEM_6, SoKeyboardEvent::BRACKETRIGHT}, {VK_OEM_7, SoKeyboardEvent::APOSTROPHE},
};

// Coin's keypad digits are not in order.
const SoKeyboardEvent::Key kPadDigits[] = {
    SoKeyboardEvent::PAD_0, SoKeyboardEvent::PAD_1, SoKeyboardEvent::PAD_2, SoKeyboardEvent::PAD_3,
    SoKeyboardEvent::PAD_4, SoKeyboardEvent::PAD_5, SoKeyboardEvent::PAD_6, SoKeyboardEvent::PAD_7,
    SoKeyboardEvent::PAD_8, SoKeyboardEvent::PAD_9,
};

// Counts steps past first in Coin's numbering. It is right only where Coin's codes run in order,
// as they do for A to Z, 0 to 9 and F1 to F12.
SoKeyboardEvent::Key offset(SoKeyboardEvent::Key first, unsigned steps) {
    return static_cast<SoKeyboardEvent::Key>(static_cast<unsigned>(first) + steps);
}

// Windows counts y down from the top and Coin counts it up from the bottom: in an area 600 pixels
// high, row 0 becomes 599 and row 599 becomes 0. GetKeyState gives the modifier state as of the
// message being handled, and a negative value means down.
SoEvent &stamped(SoEvent &event, int height, POINT at) {
    event.setTime(SbTime::getTimeOfDay());
    event.setPosition(SbVec2s(static_cast<short>(at.x), static_cast<short>(height - 1 - at.y)));
    event.setShiftDown(GetKeyState(VK_SHIFT) < 0);
    event.setCtrlDown(GetKeyState(VK_CONTROL) < 0);
    event.setAltDown(GetKeyState(VK_MENU) < 0);
    return event;
}

}  // namespace

// 'F' is 0x46, 5 past 'A', so it gives A plus 5. VK_F3 gives F1 plus 2. Keys in no range, the
// switch or kKeys give UNDEFINED.
SoKeyboardEvent::Key coinKey(unsigned virtualKey, unsigned scanCode, bool extended) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') return offset(SoKeyboardEvent::A, virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9') return offset(SoKeyboardEvent::NUMBER_0, virtualKey - '0');
    if (virtualKey >= VK_F1 && virtualKey <= VK_F12) return offset(SoKeyboardEvent::F1, virtualKey - VK_F1);
    // Coin's keypad codes are not consecutive, so the digit indexes kPadDigits: VK_NUMPAD7 gives
    // entry 7, PAD_7.
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) return kPadDigits[virtualKey - VK_NUMPAD0];
    // Window messages name Shift, Ctrl and Alt without their side.
    switch (virtualKey) {
        case VK_RETURN: return extended ? SoKeyboardEvent::PAD_ENTER : SoKeyboardEvent::RETURN;
        case VK_CONTROL: return extended ? SoKeyboardEvent::RIGHT_CONTROL : SoKeyboardEvent::LEFT_CONTROL;
        case VK_MENU: return extended ? SoKeyboardEvent::RIGHT_ALT : SoKeyboardEvent::LEFT_ALT;
        case VK_SHIFT:
            // Neither Shift key is an extended one; their scan codes differ.
            return MapVirtualKeyW(scanCode, MAPVK_VSC_TO_VK_EX) == VK_RSHIFT ? SoKeyboardEvent::RIGHT_SHIFT
                                                                            : SoKeyboardEvent::LEFT_SHIFT;
        default: break;
    }
    for (const KeyName &name : kKeys) {
        if (name.virtualKey == virtualKey) return name.key;
    }
    return SoKeyboardEvent::UNDEFINED;
}

char printableCharacter(SoKeyboardEvent::Key key) {
    // Coin's codes of the printable keys are their ASCII characters.
    const unsigned code = static_cast<unsigned>(key);
    // Only 0x20 (space) through 0x7e count as printable: SPACE gives ' ', and any code outside
    // that range gives '\0'.
    return code >= 0x20 && code < 0x7f ? static_cast<char>(code) : '\0';
}

const SoEvent *coinEvent(CoinEvents &events, HWND window, int height, UINT message, WPARAM wParam, LPARAM lParam) {
    // The words are read through short so that a position left of or above the client area, which
    // a captured mouse can report, comes out negative rather than near 65535.
    POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    SoMouseButtonEvent::Button button = SoMouseButtonEvent::ANY;
    bool down = true;
    switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP: {
            // Bits 16 to 23 of lParam hold the scan code and bit 24 the extended flag.
            const unsigned scanCode = (static_cast<unsigned>(lParam) >> 16) & 0xff;
            const SoKeyboardEvent::Key key = coinKey(static_cast<unsigned>(wParam), scanCode, (lParam & (1 << 24)) != 0);
            // A key Coin has no name for gives no event, so nothing reaches the scene.
            if (key == SoKeyboardEvent::UNDEFINED) return nullptr;
            events.key.setKey(key);
            events.key.setState(message == WM_KEYDOWN || message == WM_SYSKEYDOWN ? SoButtonEvent::DOWN
                                                                                  : SoButtonEvent::UP);
            events.key.setPrintableCharacter(printableCharacter(key));
            // A key has no position of its own: the pointer's.
            GetCursorPos(&at);
            // Converted to client pixels, like the mouse messages' own coordinates.
            ScreenToClient(window, &at);
            return &stamped(events.key, height, at);
        }
        case WM_MOUSEMOVE: return &stamped(events.motion, height, at);
        // Each release clears down and falls through to its press, which chooses the button.
        case WM_LBUTTONUP: down = false; [[fallthrough]];
        case WM_LBUTTONDOWN: button = SoMouseButtonEvent::BUTTON1; break;
        case WM_RBUTTONUP: down = false; [[fallthrough]];
        case WM_RBUTTONDOWN: button = SoMouseButtonEvent::BUTTON2; break;
        case WM_MBUTTONUP: down = false; [[fallthrough]];
        case WM_MBUTTONDOWN: button = SoMouseButtonEvent::BUTTON3; break;
        case WM_MOUSEWHEEL:
            // The wheel's position is on the screen.
            ScreenToClient(window, &at);
            // A positive delta, away from the user, is button 4. Zero or less is button 5. Down
            // stays true: only the press is produced here.
            button = GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? SoMouseButtonEvent::BUTTON4 : SoMouseButtonEvent::BUTTON5;
            break;
        default: return nullptr;
    }
    events.button.setButton(button);
    events.button.setState(down ? SoButtonEvent::DOWN : SoButtonEvent::UP);
    return &stamped(events.button, height, at);
}
