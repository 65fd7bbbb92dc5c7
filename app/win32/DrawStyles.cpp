#include "app/win32/DrawStyles.h"

#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoComplexity.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoMaterialBinding.h>
#include <Inventor/nodes/SoPolygonOffset.h>
#include <Inventor/nodes/SoSwitch.h>

namespace {

using Style = toolkit::ViewerEnums::DrawStyle;
using Viewer = toolkit::ViewerEnums;

// Complexity of the low-complexity styles, 0 to 1. Usual 0.1: spheres of a
// few dozen triangles; the scene's own lower values stay lower.
constexpr float kLowComplexity = 0.1f;

// Colour of the wireframe drawn over the scene, RGB 0 to 1: red, seen on
// the black background and on the orange fire.
constexpr float kOverlayColour[3] = {1.0f, 0.0f, 0.0f};

// What one pass of a style forces; false fields are left to the scene.
struct Overrides {
    bool baseColourLighting;
    bool lines;
    bool points;
    bool boundingBoxes;
    bool lowComplexity;
    bool noTextures;
    bool background;   // everything in the background colour (black)
    bool overlay;      // everything in kOverlayColour
    bool offset;       // faces pushed back behind the lines of the next pass
};

Overrides overridesOf(Style style, int pass) {
    Overrides o{};
    switch (style) {
        case Viewer::VIEW_HIDDEN_LINE:
            // Faces in the background colour hide what lies behind them,
            // then the lines of what is in front.
            if (pass == 0) {
                o.baseColourLighting = o.background = o.offset = true;
            } else {
                o.lines = true;
            }
            break;
        case Viewer::VIEW_WIREFRAME_OVERLAY:
            if (pass == 0) {
                o.offset = true;
            } else {
                o.baseColourLighting = o.lines = o.overlay = o.noTextures = true;
            }
            break;
        case Viewer::VIEW_NO_TEXTURE: o.noTextures = true; break;
        case Viewer::VIEW_LOW_COMPLEXITY: o.lowComplexity = o.noTextures = true; break;
        case Viewer::VIEW_LINE: o.baseColourLighting = o.lines = o.noTextures = true; break;
        case Viewer::VIEW_POINT: o.baseColourLighting = o.points = o.noTextures = true; break;
        case Viewer::VIEW_BBOX: o.baseColourLighting = o.lines = o.boundingBoxes = o.noTextures = true; break;
        case Viewer::VIEW_LOW_RES_LINE:
            o.baseColourLighting = o.lines = o.lowComplexity = o.noTextures = true;
            break;
        case Viewer::VIEW_LOW_RES_POINT:
            o.baseColourLighting = o.points = o.lowComplexity = o.noTextures = true;
            break;
        case Viewer::VIEW_AS_IS:
        case Viewer::VIEW_SAME_AS_STILL:
            break;
    }
    return o;
}

// Sets field's value and whether it overrides the scene, without notifying
// the scene: the viewer draws the frame it changes these for itself. Only
// for what Coin reads from its field at every traversal (not colours: see
// DrawStyleNodes).
template <typename Field, typename Value>
void force(Field &field, bool on, const Value &value) {
    const SbBool notify = field.enableNotify(FALSE);
    if (on) field.setValue(value);
    field.setIgnored(on ? FALSE : TRUE);
    field.enableNotify(notify);
}

}  // namespace

DrawStyleNodes createDrawStyleNodes() {
    DrawStyleNodes nodes{};
    nodes.root = new SoSwitch;
    nodes.lightModel = new SoLightModel;
    nodes.drawStyle = new SoDrawStyle;
    nodes.complexity = new SoComplexity;
    nodes.colourSwitch = new SoSwitch;
    nodes.backgroundColour = new SoBaseColor;
    nodes.backgroundColour->rgb.setValue(0.0f, 0.0f, 0.0f);
    nodes.overlayColour = new SoBaseColor;
    nodes.overlayColour->rgb.setValue(kOverlayColour);
    nodes.materialBinding = new SoMaterialBinding;
    nodes.offsetSwitch = new SoSwitch;
    nodes.polygonOffset = new SoPolygonOffset;
    SoNode *const overrides[] = {nodes.lightModel,       nodes.drawStyle,       nodes.complexity,
                                 nodes.backgroundColour, nodes.overlayColour,   nodes.materialBinding,
                                 nodes.polygonOffset};
    for (SoNode *node : overrides) node->setOverride(TRUE);
    SoNode *const children[] = {nodes.lightModel,   nodes.drawStyle,       nodes.complexity,
                                nodes.colourSwitch, nodes.materialBinding, nodes.offsetSwitch};
    for (SoNode *child : children) nodes.root->addChild(child);
    nodes.colourSwitch->addChild(nodes.backgroundColour);   // child 0
    nodes.colourSwitch->addChild(nodes.overlayColour);      // child 1
    nodes.offsetSwitch->addChild(nodes.polygonOffset);
    selectDrawStyle(nodes, Viewer::VIEW_AS_IS, 0);
    return nodes;
}

int drawStylePasses(Style style) {
    return style == Viewer::VIEW_HIDDEN_LINE || style == Viewer::VIEW_WIREFRAME_OVERLAY ? 2 : 1;
}

void selectDrawStyle(DrawStyleNodes &nodes, Style style, int pass) {
    const Overrides o = overridesOf(style, pass);
    const bool any = o.baseColourLighting || o.lines || o.points || o.boundingBoxes || o.lowComplexity ||
                     o.noTextures || o.background || o.overlay || o.offset;
    force(nodes.root->whichChild, true, any ? SO_SWITCH_ALL : SO_SWITCH_NONE);
    force(nodes.lightModel->model, o.baseColourLighting, SoLightModel::BASE_COLOR);
    force(nodes.drawStyle->style, o.lines || o.points, o.points ? SoDrawStyle::POINTS : SoDrawStyle::LINES);
    force(nodes.complexity->type, o.boundingBoxes, SoComplexity::BOUNDING_BOX);
    force(nodes.complexity->value, o.lowComplexity, kLowComplexity);
    force(nodes.complexity->textureQuality, o.noTextures, 0.0f);
    force(nodes.colourSwitch->whichChild, true, o.overlay ? 1 : o.background ? 0 : SO_SWITCH_NONE);
    force(nodes.materialBinding->value, o.background || o.overlay, SoMaterialBinding::OVERALL);
    force(nodes.offsetSwitch->whichChild, true, o.offset ? SO_SWITCH_ALL : SO_SWITCH_NONE);
}
