#pragma once
// Win32 keys by Coin's names: the virtual-key code of a WM_KEYDOWN or
// WM_KEYUP (and their WM_SYS forms) as an SoKeyboardEvent key.

#include <Inventor/events/SoKeyboardEvent.h>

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
