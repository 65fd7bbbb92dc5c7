#pragma once
// The frame rate in the lower left corner of the view, once the shell asks
// for it (toolkit::showFrameRate): the frames of about a second counted, written
// once a second in yellow with a system font through Coin's SoText2, its
// size scaled with the monitor's DPI (Coin's own fixed bitmap font stands
// in where the font is missing). Drawn over the frame by an action of its
// own, after the scene: the scene's render action and its callbacks see
// the scene alone.

#include <Inventor/SbTime.h>
#include <Inventor/SbVec2s.h>

#include <cstdint>

class SoFont;
class SoGLRenderAction;
class SoOrthographicCamera;
class SoSeparator;
class SoText2;
class SoTranslation;

struct FrameRate {
    SoSeparator *root;              // one reference: camera, colour, place, font, text
    SoOrthographicCamera *camera;   // one world unit a pixel, origin at the lower left
    SoTranslation *place;           // of the text's baseline
    SoFont *font;
    SoText2 *text;
    SoGLRenderAction *action;       // owned; draws root
    bool shown;                     // drawn; off until toolkit::showFrameRate
    SbTime periodStart;             // of the frames being counted; zero before the first frame
    int32_t frames;                 // drawn since periodStart
};

// The overlay, drawing into GL contexts of Coin's cache context id cacheContext.
FrameRate createFrameRate(uint32_t cacheContext);
void destroyFrameRate(FrameRate &rate);

// Counts a frame drawn at now; once a second writes the rate of the time
// gone.
void countFrame(FrameRate &rate, const SbTime &now);

// Draws the rate over the frame in the current GL context: size is the
// drawing area in pixels, scale the monitor's DPI over 96. Nothing when not
// shown.
void drawFrameRate(FrameRate &rate, const SbVec2s &size, float scale);
