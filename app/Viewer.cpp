/*
 * Builds the program's one viewer through the toolkit's calls, setting its title, transparency,
 * viewing mode and frame-rate display before handing it back.
 */
#include "app/Viewer.h"

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoNode.h>

toolkit::Viewer *createFireViewer(toolkit::Window *mainWindow, SoNode *root) {
    toolkit::Viewer *viewer = toolkit::createViewer(mainWindow, root);
    toolkit::setTitle(viewer, "Glimra");
    toolkit::setTransparencyType(viewer, SoGLRenderAction::SORTED_OBJECT_ADD);
    toolkit::setViewing(viewer, false);
    // Under the SoQt binding this sets a process-wide switch, so it applies to every viewer, not
    // this one alone.
    toolkit::showFrameRate(viewer);
    return viewer;
}
