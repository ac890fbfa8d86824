// fullTypography as the French pre-processor reads it: 1 (the text is in
// full typography) unless file2sp's global option p set the engine's
// plain-typography switch.
#pragma once

#include "global/lib_ucs/syc_ppx/ppx_context.h"
#include "global/syc/sycprocess.h"

inline int fppf_full_typography(PpxContext* context) {
  return SycEngineSwitchesOf(context->task->engine)->plain_typography == 0 ? 1 : 0;
}
