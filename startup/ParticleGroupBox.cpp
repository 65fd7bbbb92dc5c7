#include "startup/ParticleGroupBox.h"

#include "sim/ParticleSystem.h"

#include <Inventor/SbMatrix.h>
#include <Inventor/SbXfBox3f.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSphere.h>

#include <cmath>

namespace {

// Coin's SbMin and SbMax as SbBox3f::extendBy calls them: the point first.
inline float lower(float point, float bound) { return point < bound ? point : bound; }
inline float higher(float point, float bound) { return bound < point ? point : bound; }

// A coordinate the operations below take as Coin computes it: finite and
// not zero (a zero's sign would follow Coin's identity shortcuts).
inline bool plain(float value) { return std::isfinite(value) && value != 0.0f; }

// SbBox3f::getVolume times the determinant of a translation (exactly 1).
inline float volume(const float min[3], const float max[3]) {
    return ((max[0] - min[0]) * (max[1] - min[1])) * (max[2] - min[2]);
}

struct Registration {
    SoSeparator *group;            // null when none
    const SoSphere *sphere;
    const ParticleSystem *system;
    uint64_t step;                 // system->stepCount that box belongs to
    bool known;                    // box holds the answer for step
    bool exact;                    // that answer is the walk's
    GroupBox box;
};
Registration registration{};
bool methodAdded = false;

// particleGroup as start-up built it: the complexity, the material, then
// each particle's separator with sphere, every particle active. Checked at
// both ends of the list; the program changes none of it after start-up.
bool groupAsBuilt(const Registration &r) {
    const ParticleSystem &s = *r.system;
    const int32_t n = s.capacity;
    if (n < 1 || s.activeCount != n || r.group->getNumChildren() != n + 2) return false;
    const Particle &first = s.particles[0], &last = s.particles[n - 1];
    return first.separator != nullptr && r.group->getChild(2) == first.separator &&
           r.group->getChild(n + 1) == last.separator && first.separator->getNumChildren() == 2 &&
           first.separator->getChild(1) == r.sphere;
}

// particleGroup's part of an SoGetBoundingBoxAction, as SoSeparator's own
// ends once its children are done: the children's box merged into the
// action's, and their centre set in place of any other.
bool addGroupBox(SoGetBoundingBoxAction *action) {
    Registration &r = registration;
    const SoAction::PathCode code = action->getCurPathCode();
    if (code != SoAction::NO_PATH && code != SoAction::BELOW_PATH) return false;
    if (action->isInCameraSpace() || !groupAsBuilt(r)) return false;
    if (!r.known || r.step != r.system->stepCount) {
        r.exact = groupBoxFromStore(*r.system, r.sphere->radius.getValue(), r.box);
        r.step = r.system->stepCount;
        r.known = true;
    }
    if (!r.exact) return false;
    action->checkResetBefore();   // as SoNode::getBoundingBoxS brackets every node
    SbXfBox3f children(r.box.min, r.box.max);
    SbMatrix frame;
    frame.setTranslate(r.box.frame);
    children.setTransform(frame);
    action->extendBy(children);
    action->resetCenter();
    action->setCenter(r.box.center, TRUE);
    action->checkResetAfter();
    return true;
}

void onGetBoundingBox(SoAction *action, SoNode *node) {
    if (node == registration.group && addGroupBox(static_cast<SoGetBoundingBoxAction *>(action))) return;
    SoNode::getBoundingBoxS(action, node);
}

}  // namespace

bool groupBoxFromStore(const ParticleSystem &system, float radius, GroupBox &box) {
    const int32_t n = system.capacity;
    if (n < 1 || system.particles == nullptr) return false;
    // SoSphere::computeBBox takes a negative radius as positive.
    const float r = radius < 0.0f ? -radius : radius;
    const SbVec3f &p0 = system.particles[0].position;
    if (!plain(p0[0]) || !plain(p0[1]) || !plain(p0[2])) return false;

    // The first particle's box as it is: its sphere's box in its frame.
    float min[3] = {-r, -r, -r}, max[3] = {r, r, r};
    float frame[3] = {p0[0], p0[1], p0[2]};
    float sum[3] = {0.0f + p0[0], 0.0f + p0[1], 0.0f + p0[2]};
    for (int32_t i = 1; i < n; ++i) {
        const SbVec3f &p = system.particles[i].position;
        // SbXfBox3f::extendBy: (1) the new sphere's corners carried into the
        // box's frame, by the offset d of the new frame from the box's; (2)
        // the box's corners carried into the new sphere's frame, by -d; the
        // one of smaller volume wins, (2) on a tie.
        float min1[3], max1[3], min2[3], max2[3];
        for (int k = 0; k < 3; ++k) {
            if (!plain(p[k])) return false;
            const float d = p[k] - frame[k];
            if (!std::isfinite(d) || (d == 0.0f && (min[k] == 0.0f || max[k] == 0.0f))) return false;
            min1[k] = lower(d - r, min[k]);
            max1[k] = higher(r + d, max[k]);
            min2[k] = lower(min[k] - d, -r);
            max2[k] = higher(max[k] - d, r);
        }
        if (volume(min1, max1) < volume(min2, max2)) {
            for (int k = 0; k < 3; ++k) {
                min[k] = min1[k];
                max[k] = max1[k];
            }
        } else {
            for (int k = 0; k < 3; ++k) {
                min[k] = min2[k];
                max[k] = max2[k];
                frame[k] = p[k];
            }
        }
        for (int k = 0; k < 3; ++k) sum[k] += p[k];
    }
    // SoGroup's mean of its children's centres: the sum times 1 / count.
    const float scale = 1.0f / static_cast<float>(n);
    box.min.setValue(min[0], min[1], min[2]);
    box.max.setValue(max[0], max[1], max[2]);
    box.frame.setValue(frame[0], frame[1], frame[2]);
    box.center.setValue(sum[0] * scale, sum[1] * scale, sum[2] * scale);
    return true;
}

void boxFromStore(SoSeparator *particleGroup, const SoSphere *sphere, const ParticleSystem &system) {
    if (!methodAdded) {
        // Every separator's method in the action's table: ours passes all
        // but particleGroup on to Coin's.
        SoGetBoundingBoxAction::addMethod(SoSeparator::getClassTypeId(), onGetBoundingBox);
        methodAdded = true;
    }
    registration = Registration{particleGroup, sphere, &system, 0, false, false, GroupBox{}};
}

void stopBoxFromStore(const SoSeparator *particleGroup) {
    if (registration.group == particleGroup) registration = Registration{};
}
