// dmor's global load: the morphology files compiled into the block
// GLOBALLOC of static-data segment 0 by a row of static-data loaders, so a
// static-data build runs the build once and later engines map the result.
#pragma once

#include "zadedarar/morph/mor_data.h"

struct SycProcess;

// Runs the build steps in order, each only when all before it succeeded.
// False at the first failing step (reported).
bool dmor_load_morphology(SycProcess* engine);

// The engine's loaded morphology, or null when there is none (or the block
// does not lie inside the data it came from).
const MorData* dmor_morphology(SycProcess* engine);
