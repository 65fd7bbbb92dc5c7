#pragma once
// The exact rounding error of one double operation, in plain IEEE double
// operations: what the exact pair force, the portable pow and the portable
// sine and cosine build their extra precision from. Exact while every value
// stays far from overflow and from the subnormal range.
//
// Real is a double or a GCC/Clang vector of doubles (such as __m128d), each
// lane on its own. Vectors go by reference: a function without AVX, as these
// are, may not pass a 256-bit vector by value to or from one with it.

// hi + lo = a exactly, each with at most 26 significant bits (Veltkamp's
// split), so that the product of any two halves is exact.
template <class Real>
__attribute__((always_inline)) inline void splitHalves(const Real &a, Real &hi, Real &lo) {
    const Real c = 134217729.0 * a;   // 2^27 + 1
    hi = c - (c - a);
    lo = a - hi;
}

// e = a * b - p exactly, for p = a * b rounded (Dekker's product).
template <class Real>
__attribute__((always_inline)) inline void productError(const Real &a, const Real &b, const Real &p, Real &e) {
    Real ah, al, bh, bl;
    splitHalves(a, ah, al);
    splitHalves(b, bh, bl);
    e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

// a + b - s exactly, for s = a + b rounded (Knuth's two-sum).
inline double sumError(double a, double b, double s) {
    const double bv = s - a;
    return (a - (s - bv)) + (b - bv);
}
