#pragma once
// Tuning constants of the start-up: the command line's defaults and limits,
// the generator layout, the look of the particles and the memory estimate.
// Units as in sim/Constants.h: world units, time units, radians.

#include <cstddef>
#include <cstdint>

// Command line. Usual 1 generator and 400 particles when none are given;
// fewer than 300 particles are refused. A lower minimum lets a fire start
// too thin to look like one; the default is what the window shows first.
constexpr int32_t kDefaultGenerators = 1;
constexpr int32_t kDefaultParticles = 400;
constexpr int32_t kMinParticles = 300;

// Particles activated per warm-up pass. Usual 10; the warm-up takes
// ceil(capacity / 10) steps, so a larger value shortens it but starts more
// particles at once from the same few places, and changes every position.
constexpr int32_t kWarmUpBatch = 10;

// Generator layout: every generator points up (0, 1, 0) with a spread of
// 2.5 rad and speeds 0.5 to 1.0 world units per time unit; the second and
// third stand kSideGeneratorX to either side of the origin. Usual 20: the
// flames of neighbours then just touch; much less merges them into one
// (and the grid's buckets overflow sooner), more pushes them out of view.
// Any change changes every position.
constexpr float kGeneratorDirection[3] = {0.0f, 1.0f, 0.0f};
constexpr float kGeneratorSpread = 2.5f;
constexpr float kGeneratorMinSpeed = 0.5f;
constexpr float kGeneratorMaxSpeed = 1.0f;
constexpr float kSideGeneratorX = 20.0f;

// Look of a particle: a sphere of radius 2.0 world units drawn at complexity
// 0.1, diffuse colour (1.0, 0.3, 0.0) at transparency 0.6 (0 opaque, 1
// invisible). A larger radius or lower transparency saturates the additive
// blend into a white blob; a higher complexity costs triangles per particle.
constexpr float kParticleRadius = 2.0f;
constexpr float kParticleComplexity = 0.1f;
constexpr float kParticleColour[3] = {1.0f, 0.3f, 0.0f};
constexpr float kParticleTransparency = 0.6f;

// Heap one particle's SoSeparator and SoTransform take with their fields and
// child-list entries, bytes. Usual 2048: measured on Coin 4 and rounded up
// generously. Too small lets a fire start that the machine cannot finish
// building; too large refuses fires that would fit.
constexpr std::size_t kNodeBytesPerParticle = 2048;

// Progress of a long start-up (ProgressMeter.h), seconds of wall-clock time.
// No decision before kProgressFirstLook has passed: the first warm-up passes
// step a few particles each and time too short to predict the rest. Usual
// 0.1; longer delays the window and the terminal line of every long start-up
// by as much. Progress is shown once the rest is estimated to take at least
// kProgressWorthShowing. Usual 0.4, so start-ups of about half a second or
// more show it; shorter would flash a window that is gone before it can be
// read, longer leaves the user without a word for longer.
constexpr double kProgressFirstLook = 0.1;
constexpr double kProgressWorthShowing = 0.4;

// The warm-up kept between runs (WarmUpCache.h, CacheFolder.h).
// A warm-up of fewer particle steps (warmUpWork) than kMinCachedWarmUpWork
// is computed every time and never stored. Usual 50000, about 0.1 s here
// (1 x 1000 particles; 1 x 400 is 8200): storing smaller ones would fill the
// cache with entries that take about as long to read as to compute; a much
// larger value leaves starts of a few seconds uncached.
constexpr int64_t kMinCachedWarmUpWork = 50000;
// Most bytes the cache folder holds, its entries together; after a store the
// least recently used ones are removed until the rest fit. Usual 256 MiB,
// about 64 fires of 3 x 30000 particles (44 bytes a particle). Smaller
// forgets big fires sooner; larger takes more of the user's disk.
constexpr std::uintmax_t kCacheLimitBytes = 256u * 1024u * 1024u;
// A temporary file older than this, seconds, was left by a writer that was
// killed, and is removed when the cache is trimmed. Usual 3600: longer than
// any write takes (a write is a few milliseconds); shorter could remove the
// file of a writer that is still busy, which then saves nothing.
constexpr double kStaleTemporarySeconds = 3600.0;
