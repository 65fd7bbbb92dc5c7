#include "app/win32/CameraMoves.h"

#include <Inventor/SbLinear.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/nodes/SoCamera.h>

namespace {

// Angle of a move across the whole view, radians. Usual pi: a drag across
// the view shows the scene from behind.
constexpr float kTurnPerView = 3.14159265f;

SbVec3f viewDirection(const SoCamera &camera) {
    SbVec3f direction;
    camera.orientation.getValue().multVec(SbVec3f(0.0f, 0.0f, -1.0f), direction);
    return direction;
}

}  // namespace

void orbitCamera(SoCamera &camera, const SbVec2f &move) {
    const float focalDistance = camera.focalDistance.getValue();
    const SbVec3f focalPoint = camera.position.getValue() + viewDirection(camera) * focalDistance;
    // Turns in the camera's own frame, applied before its orientation: the
    // camera swings left when the pointer goes right, so the scene turns
    // with the pointer.
    const SbRotation turn = SbRotation(SbVec3f(0.0f, 1.0f, 0.0f), -move[0] * kTurnPerView) *
                            SbRotation(SbVec3f(1.0f, 0.0f, 0.0f), move[1] * kTurnPerView);
    camera.orientation = turn * camera.orientation.getValue();
    camera.position = focalPoint - viewDirection(camera) * focalDistance;
}

void panCamera(SoCamera &camera, float aspect, const SbVec2f &move) {
    const SbViewVolume volume = camera.getViewVolume(aspect);
    const float distance = camera.focalDistance.getValue();
    const SbVec3f from = volume.getPlanePoint(distance, SbVec2f(0.5f, 0.5f));
    const SbVec3f to = volume.getPlanePoint(distance, SbVec2f(0.5f + move[0], 0.5f + move[1]));
    camera.position = camera.position.getValue() - (to - from);
}

void dollyCamera(SoCamera &camera, float factor) {
    const float distance = camera.focalDistance.getValue();
    const float next = distance * factor;
    camera.position = camera.position.getValue() + viewDirection(camera) * (distance - next);
    camera.focalDistance = next;
}
