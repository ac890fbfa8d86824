// Pacing of a channel's audio output against real time, by rate mode,
// through the rate control shared by the server processes.
//
// Rate modes 0 and 2 pace every audio block against the shared clock, so
// that all channels together stay within the capacity (in real-time channel
// units). Rate mode 1 lets a channel run ahead on its own clock and makes
// the next text wait until that clock is reached. Rate mode 3 only limits
// the number of channels; its pacing is done per phoneme on the channel's
// clock. A capacity of kCapacityUnpaced (999) switches pacing off.
//
// A text starts speaking at once: in rate modes 0 and 2 its first block is
// charged to the shared clock and sent without waiting; the time it owes is
// slept off after the send (audio_pace_settle), before the next block.
#pragma once

#include <cstdint>

#include "global/syc/rtshared.h"

inline constexpr int AUDIO_PACING_KEY = 0;  // caller key of this process's pacing calls

struct AudioPacing {
  int mode;          // rate mode read when the output was created
  int capacity;      // the channel's capacity setting
  int first_block;   // the next block is the first of a text
  int64_t total_us;  // rate mode 3: audio time counted on the channel's clock
  int64_t owed_ns;   // rate modes 0 and 2: the wait of a block sent before it was paid
};

// Reads the rate mode and keeps the capacity; the next block is a text's
// first. In rate mode 1 the channel's clock starts now.
void audio_pacing_init(AudioPacing* pacing, RtClock* clock, int capacity);
// A new text begins.
void audio_pacing_restart(AudioPacing* pacing);

// The duration in microseconds of length bytes of output at rate Hz,
// block_size bytes a sample. Blocks are paced to the microsecond: a whole-
// millisecond duration would lose up to a millisecond on every block.
int64_t audio_block_us(int length, int block_size, int rate);

// Paces one data block of the given kind (1 audio, 6 coded, others are not
// paced) lasting us microseconds. 1: it may be sent; 0: it is refused (rate control out
// of reach, or more channels running than the capacity allows).
int audio_pace_block(AudioPacing* pacing, RtClock* clock, int kind, int64_t us);
// Sleeps off what the block just sent still owes (see above); nothing when
// it owes nothing.
void audio_pace_settle(AudioPacing* pacing);

// Rate mode 3: paces one phoneme of us microseconds on the channel's clock.
void audio_pace_phoneme(AudioPacing* pacing, RtClock* clock, int64_t us);
