// The document pre-processing module predoc: the second module of every
// channel's front end, behind wininput and ahead of ini. It gathers the
// client text into sentences, converts it into the coding of the voice's
// language, and turns embedded commands and notification marks into items
// at their place in the text (front/predoc/predoc.h).
#pragma once

#include "global/syc/sykimpl.h"

// The module's registry row (descriptor text "predoc"); its task context is
// PredocCtx (front/predoc/predoc.h), run by the module kit.
SycModuleDesc predoc_module_desc();
