#pragma once
// The viewer's draw styles as override nodes ahead of the camera: each
// style forces some of the lighting, the drawing of faces as lines or
// points, the complexity and the colour on the whole scene. Hidden line and
// wireframe overlay are drawn in two passes, the others in one.

#include "app/win32/ViewerEnums.h"

class SoBaseColor;
class SoComplexity;
class SoDrawStyle;
class SoLightModel;
class SoMaterialBinding;
class SoPolygonOffset;
class SoSwitch;

struct DrawStyleNodes {
    SoSwitch *root;                      // the viewer holds it; NONE draws the scene as it is
    SoLightModel *lightModel;            // BASE_COLOR: no lighting
    SoDrawStyle *drawStyle;              // LINES or POINTS
    SoComplexity *complexity;            // bounding boxes, low complexity, no textures
    // One colour for everything: the background's or the overlay's. Two
    // nodes of fixed colour, as Coin keeps a colour it has sent by the id
    // of the node that set it, which a change made without notifying (as
    // the viewer makes them, within a frame) does not renew.
    SoSwitch *colourSwitch;
    SoBaseColor *backgroundColour;
    SoBaseColor *overlayColour;
    SoMaterialBinding *materialBinding;  // OVERALL, so that the one colour is used
    SoSwitch *offsetSwitch;              // holds polygonOffset, which knows no ignored fields
    SoPolygonOffset *polygonOffset;      // faces behind the lines drawn over them
};

// The nodes, all with override on and every field ignored; root unreferenced.
DrawStyleNodes createDrawStyleNodes();

// Passes a frame of style takes: 2 for hidden line and wireframe overlay, else 1.
int drawStylePasses(toolkit::ViewerEnums::DrawStyle style);

// Sets the nodes for pass (0 or 1) of style. Changes no notification: the
// caller redraws. VIEW_SAME_AS_STILL is not a style of its own (the viewer
// resolves it) and draws as VIEW_AS_IS.
void selectDrawStyle(DrawStyleNodes &nodes, toolkit::ViewerEnums::DrawStyle style, int pass);
