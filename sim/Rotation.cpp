#include "sim/Rotation.h"

// The toolkit's SbRotation::multVec computes this very product, and on x86-64
// in exactly these float operations. Debian's arm64 build of the toolkit
// fuses w * a + b into multiply-adds, which moves the emission direction's
// last bits and, through the fire's chaos, every later position. Written out
// here and built without contraction (-ffp-contract=off), it gives the same
// fire on every machine, bit for bit the toolkit's result on x86-64.
//
// Each operation is a float operation rounded to float, as the toolkit's is;
// not a double expression rounded once. v is read whole before it is written.
void rotateVector(const SbRotation &rotation, SbVec3f &v) {
    const float *quat = rotation.getValue();   // x, y, z, w
    const float qx = quat[0], qy = quat[1], qz = quat[2], w = quat[3];
    const float vx = v[0], vy = v[1], vz = v[2];

    const float ax = qy * vz - qz * vy;   // a = q x v
    const float ay = qz * vx - qx * vz;
    const float az = qx * vy - qy * vx;

    const float bx = qy * az - qz * ay;   // b = q x a
    const float by = qz * ax - qx * az;
    const float bz = qx * ay - qy * ax;

    v.setValue(vx + 2.0f * (w * ax + bx),
               vy + 2.0f * (w * ay + by),
               vz + 2.0f * (w * az + bz));
}
