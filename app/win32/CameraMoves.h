#pragma once
// How the examiner viewer moves its camera, in Coin terms alone: turning
// about the focal point, panning in the view's plane, dollying along the
// view. Moves are given in fractions of the view (x to the right, y up; 1
// is the view's width or height). The near and far planes are Coin's
// (SoRenderManager's auto clipping).

class SbVec2f;
class SoCamera;

// Turns the camera about its focal point: a move across the whole view's
// width or height turns it half a turn, the scene following the pointer.
// The focal point and the focal distance stay.
void orbitCamera(SoCamera &camera, const SbVec2f &move);

// Moves the camera in its view plane so that the point of the focal plane
// under the pointer follows the pointer. aspect is the view's width over
// its height.
void panCamera(SoCamera &camera, float aspect, const SbVec2f &move);

// Moves the camera along its view direction: the focal distance becomes
// factor times what it was, the focal point stays. factor > 0.
void dollyCamera(SoCamera &camera, float factor);

