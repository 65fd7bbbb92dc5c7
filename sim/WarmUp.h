#pragma once
// Start-up's warm-up: the particles become active a batch at a time, one step
// after each batch, before anything is on screen.

class SoNode;
struct ParticleSystem;

// ceil(capacity / 10) passes, each raising activeCount by 10 (never past
// capacity) and then stepping once.
void warmUp(ParticleSystem &system);

// From now on every step touches node once at its end (the particles' own
// writes notify nothing): a viewer of node redraws once per step. Called after
// the warm-up, which nothing watches.
void notifyAfterEachStep(ParticleSystem &system, SoNode *node);
