// Pacing of a channel's audio output (see audiopacing.h).
#include "global/engchan/audiopacing.h"

#include "global/engchan/serverconf.h"
#include "global/syc/rtcharge.h"
#include "global/syc/sycaudio.h"

namespace {

constexpr int kUnpaced = kvx::kCapacityUnpaced;

}  // namespace

void audio_pacing_init(AudioPacing* pacing, RtClock* clock, int capacity) {
  pacing->mode = rt_get_mode();
  if (pacing->mode == RT_MODE_BATCH) rt_wait_until(clock, 1);
  pacing->total_us = 0;
  pacing->capacity = capacity;
  audio_pacing_restart(pacing);
}

void audio_pacing_restart(AudioPacing* pacing) {
  pacing->first_block = 1;
  pacing->owed_ns = 0;
}

int64_t audio_block_us(int length, int block_size, int rate) {
  if (block_size <= 0 || rate <= 0 || length <= 0) return 0;
  return int64_t{length} * (1000000 / block_size) / rate;
}

int audio_pace_block(AudioPacing* pacing, RtClock* clock, int kind, int64_t us) {
  if (pacing->capacity == kUnpaced) return 1;
  const bool paced = kind == IAD_DATA_AUDIO || (kind == IAD_DATA_CODED && pacing->mode == RT_MODE_CHANNEL_LIMIT);
  if (!paced) return 1;
  if (pacing->capacity <= 0) return 0;

  const bool first = pacing->first_block != 0;
  pacing->first_block = 0;
  switch (pacing->mode) {
    case RT_MODE_BATCH: {
      // The debt of the previous text is paid before this one starts.
      if (first) rt_wait_until(clock, 0);
      int channels = rt_peek_channels();
      if (channels < 1) channels = 1;
      rt_clock_add_us(clock, us, static_cast<double>(pacing->capacity) / channels);
      return 1;
    }
    case RT_MODE_CHANNEL_LIMIT:
      if (first) {
        rt_now(clock);
        pacing->total_us = 0;
      }
      // The channel itself is counted: only a count beyond the capacity
      // means that more channels run than allowed.
      return rt_peek_channels() > pacing->capacity ? 0 : 1;
    default: {
      int64_t wait_ns = 0;
      if (rt_charge_shared_us(us, AUDIO_PACING_KEY, pacing->capacity, &wait_ns) != 0) return 0;
      // A text's first block goes out at once and pays afterwards; the
      // others wait their turn first.
      if (first) {
        pacing->owed_ns = wait_ns;
      } else {
        rt_sleep_ns(wait_ns);
      }
      return 1;
    }
  }
}

void audio_pace_settle(AudioPacing* pacing) {
  const int64_t owed = pacing->owed_ns;
  pacing->owed_ns = 0;
  rt_sleep_ns(owed);
}

void audio_pace_phoneme(AudioPacing* pacing, RtClock* clock, int64_t us) {
  if (pacing->mode != RT_MODE_CHANNEL_LIMIT || pacing->capacity == kUnpaced) return;
  rt_pace_us(us, AUDIO_PACING_KEY, &pacing->total_us, clock);
}
