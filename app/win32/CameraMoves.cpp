#include "app/win32/CameraMoves.h"

#include <Inventor/SbLinear.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SbXfBox3f.h>
#include <Inventor/nodes/SoCamera.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Angle of a move across the whole view, radians. Usual pi: a drag across
// the view shows the scene from behind.
constexpr float kTurnPerView = 3.14159265f;

// Room left in front of and behind the scene, as a fraction of the
// distances. Usual 0.01: nothing is clipped by rounding, and the depth
// buffer's range stays on the scene.
constexpr float kPlaneSlack = 0.01f;

// Smallest near distance, as a fraction of the far distance. Usual 0.001:
// 24-bit depth keeps about 14 bits of precision at the far end; smaller
// values let near shapes clip less but far ones fight for depth.
constexpr float kNearestFraction = 0.001f;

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

bool fitClippingPlanes(SoCamera &camera, const SbXfBox3f &box) {
    if (box.isEmpty()) return false;
    const SbVec3f direction = viewDirection(camera);
    const SbVec3f eye = camera.position.getValue();
    // The box's corners in its own space, then through its transform.
    const SbMatrix &transform = box.getTransform();
    const SbBox3f &local = box;   // SbXfBox3f hides its corners
    const SbVec3f &low = local.getMin();
    const SbVec3f &high = local.getMax();
    float nearest = std::numeric_limits<float>::max();
    float farthest = -std::numeric_limits<float>::max();
    for (int corner = 0; corner < 8; ++corner) {
        const SbVec3f point((corner & 1) ? high[0] : low[0], (corner & 2) ? high[1] : low[1],
                            (corner & 4) ? high[2] : low[2]);
        SbVec3f world;
        transform.multVecMatrix(point, world);
        const float depth = (world - eye).dot(direction);
        nearest = std::min(nearest, depth);
        farthest = std::max(farthest, depth);
    }
    if (!(farthest > 0.0f) || !std::isfinite(farthest) || !std::isfinite(nearest)) return false;
    const float farPlane = farthest * (1.0f + kPlaneSlack);
    const float nearPlane = std::max(nearest * (1.0f - kPlaneSlack), farPlane * kNearestFraction);
    if (camera.nearDistance.getValue() != nearPlane) camera.nearDistance = nearPlane;
    if (camera.farDistance.getValue() != farPlane) camera.farDistance = farPlane;
    return true;
}
