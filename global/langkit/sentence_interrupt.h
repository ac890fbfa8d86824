// What the interrupt entries of the modules that work on whole sentences
// share (the Italian sentence buffer and prosody, the French prosody, the
// Brazilian word and prosody modules): the trace and the codes they handle.
#pragma once

#include <cstdint>

#include "global/syc/sykimpl.h"

// Traces the interrupt (at a debug level above 7, as from source). True
// for SYC_INT_CLEAR and SYC_INT_RESET; *voice is then the voice of a
// reset's argument, or -1.
bool sentence_interrupt_code(SycTask* task, const char* source, int code, const void* argument, int32_t* voice);
