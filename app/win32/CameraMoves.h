#pragma once
// How the examiner viewer moves its camera, in Coin terms alone: turning
// about the focal point, panning in the view's plane, dollying along the
// view, and the near and far planes fitted to the scene. Moves are given in
// fractions of the view (x to the right, y up; 1 is the view's width or
// height).

class SbVec2f;
class SbXfBox3f;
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

// Near and far distances that enclose box (in world space) as seen from
// camera, with a little room on either side; near is at least a small
// fraction of far, to keep the depth buffer's precision. False when box is
// empty or wholly behind the camera: the planes are then left as they are.
bool fitClippingPlanes(SoCamera &camera, const SbXfBox3f &box);
