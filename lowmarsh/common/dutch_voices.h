// What the Dutch modules after the pre-processor share of their channel:
// which voices of the voice table are Dutch and usable, the current voice
// and whether it is Dutch (the modules work only for a Dutch voice and
// pass every item on otherwise), and their interrupt trace.
#pragma once

#include <cstdint>

#include "global/syc/sykimpl.h"

struct DutchVoices {
  int32_t voice = -1;
  int32_t dutch[MAX_SYC_VOX] = {};
  int32_t active = 0;  // the current voice is Dutch

  // The Dutch flags of the voices the channel may use (use codes 1 to 3)
  // and the current voice: the one marked 1, else the engine's default.
  void open(SycTask* task, const int32_t* uses);
  // Makes v the current voice (not Dutch outside the table).
  void set(SycTask* task, int32_t v);
};

// The interrupt trace ("Interruption requete ...") when the trace level
// exceeds 7; then, for SYC_INT_RESET with a voice index of 0 or more, that
// voice becomes the current one. True for the two requests the modules
// take (SYC_INT_CLEAR, SYC_INT_RESET).
bool dutch_interrupt(SycTask* task, const char* source, int line, int code, const void* argument,
                     DutchVoices* voices);
