#pragma once
// Turning a vector by a unit quaternion in plain float arithmetic, the same
// bits on every machine.

#include <Inventor/SbRotation.h>
#include <Inventor/SbVec3f.h>

// v <- v + 2 (w a + b), with a = q x v and b = q x a, where q is the
// rotation's vector part and w its scalar part.
void rotateVector(const SbRotation &rotation, SbVec3f &v);
