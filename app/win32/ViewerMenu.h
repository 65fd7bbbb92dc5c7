#pragma once
// The viewer's popup menu: View All, viewing mode, the headlight, the draw
// styles while still and while moving, and Coin's transparency types. Built
// for each opening from the viewer's present settings, which it shows
// checked.

#include "app/Toolkit.h"

#include <windows.h>

struct ViewerSettings {
    bool viewing;
    bool headlight;
    toolkit::DrawStyle still;
    toolkit::DrawStyle moving;
    SoGLRenderAction::TransparencyType transparency;
};

enum class MenuAction { none, viewAll, toggleViewing, toggleHeadlight, still, moving, transparency };

// What the user chose; value is the DrawStyle or the TransparencyType.
struct MenuChoice {
    MenuAction action;
    int value;
};

// Opens the menu at the screen point at, owned by owner, and returns once
// it has closed (a modal loop: see keepSensorsRunningInModalLoops).
MenuChoice runViewerMenu(HWND owner, POINT at, const ViewerSettings &settings);
