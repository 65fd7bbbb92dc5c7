#pragma once
// The examiner viewer that shows the scene.

#include "app/Toolkit.h"

class SoNode;

// The viewer on mainWindow, showing root, titled "Glimra", sorted additive
// transparency for the translucent particles, viewing mode off (events reach
// the scene graph), with its frame rate. Shown before it returns. Owned by
// the caller, destroyed (toolkit::destroyViewer) before root is released.
toolkit::Viewer *createFireViewer(toolkit::Window *mainWindow, SoNode *root);
