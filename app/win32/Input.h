#pragma once
// Win32 input as Coin events: the key and mouse messages of the viewer's
// window as SoKeyboardEvent, SoMouseButtonEvent and SoLocation2Event,
// stamped with the time, the pointer (pixels from the lower left) and the
// state of Shift, Ctrl and Alt.

#include <Inventor/events/SoKeyboardEvent.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>

#include <windows.h>

// The key of virtualKey; scanCode is bits 16 to 23 of the message's lParam,
// which tells the two Shift keys apart, and extended its bit 24, which tells
// the right Ctrl and Alt and the keypad's Enter from the others.
// SoKeyboardEvent::UNDEFINED for a key Coin has no name for. The arrows,
// Home, End, Page Up and Page Down are the same keys whether they come from
// their own block or from the keypad with Num Lock off.
SoKeyboardEvent::Key coinKey(unsigned virtualKey, unsigned scanCode, bool extended);

// The character the key types without Shift or Caps Lock (letters in lower
// case), or 0: what SoKeyboardEvent::getPrintableCharacter reports.
char printableCharacter(SoKeyboardEvent::Key key);

// The events of one window; what coinEvent returns lives until its next call.
struct CoinEvents {
    SoKeyboardEvent key;
    SoMouseButtonEvent button;
    SoLocation2Event motion;
};

// Coin's event for message, sent to window, whose client area is height
// pixels high: a key (WM_KEYDOWN, WM_KEYUP and their WM_SYS forms), a mouse
// button (Coin's 1 left, 2 right, 3 middle), a move, or a turn of the wheel
// as the press of button 4 (away from the user) or 5, whose release the
// caller sends too. Null for any other message and for a key Coin has no
// name for.
const SoEvent *coinEvent(CoinEvents &events, HWND window, int height, UINT message, WPARAM wParam, LPARAM lParam);
