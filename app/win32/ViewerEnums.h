#pragma once
// The enumerations of the Win32 binding's examiner viewer, with the names and
// values the SoQt viewer gives them, apart from the viewer so that its parts
// (the draw-style nodes, the popup menu) can name them too.

namespace toolkit {

struct ViewerEnums {
    // What the viewer builds around its drawing area. The binding has no
    // decoration (wheels and buttons): BUILD_DECORATION builds nothing.
    enum BuildFlag { BUILD_NONE = 0x00, BUILD_DECORATION = 0x01, BUILD_POPUP = 0x02, BUILD_ALL = 0x03 };

    // Kept for the interface; both types put a camera and a headlight above
    // the scene.
    enum Type { BROWSER, EDITOR };

    // How the scene is drawn: as it is, or with the viewer's overrides.
    enum DrawStyle {
        VIEW_AS_IS,
        VIEW_HIDDEN_LINE,
        VIEW_NO_TEXTURE,
        VIEW_LOW_COMPLEXITY,
        VIEW_LINE,
        VIEW_POINT,
        VIEW_BBOX,
        VIEW_LOW_RES_LINE,
        VIEW_LOW_RES_POINT,
        VIEW_SAME_AS_STILL,
        VIEW_WIREFRAME_OVERLAY
    };

    // STILL: the style while the camera rests; INTERACTIVE: while the user
    // moves it.
    enum DrawType { STILL, INTERACTIVE };
};

}  // namespace toolkit
