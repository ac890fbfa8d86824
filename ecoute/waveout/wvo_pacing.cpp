// Pacing of the audio output (see wvo_pacing.h).
#include "ecoute/waveout/wvo_pacing.h"

#include "ecoute/waveout/iaudioout.h"
#include "server/serversettings.h"

namespace {

constexpr int kUnpaced = kvx::server_settings::kCapacityUnpaced;

}  // namespace

void wvo_pacing_init(WvoPacing* pacing, RtClock* clock) {
  pacing->mode = rt_get_mode();
  if (pacing->mode == RT_MODE_BATCH) rt_wait_until(clock, 1);
  pacing->total_ms = 0;
  wvo_pacing_restart(pacing);
}

void wvo_pacing_restart(WvoPacing* pacing) {
  pacing->capacity = kvx::server_settings::Capacity();
  pacing->first_block = 1;
}

int wvo_block_ms(int length, int block_size, int rate) {
  if (block_size <= 0 || rate <= 0) return 0;
  return static_cast<int>(static_cast<int64_t>(length) * (1000 / block_size) / rate);
}

int wvo_pace_block(WvoPacing* pacing, RtClock* clock, int kind, int ms) {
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
      rt_clock_add(clock, ms, static_cast<double>(pacing->capacity) / channels);
      return 1;
    }
    case RT_MODE_CHANNEL_LIMIT:
      if (first) {
        rt_now(clock);
        pacing->total_ms = 0;
      }
      // The channel itself is counted: only a count beyond the capacity
      // means that more channels run than allowed.
      return rt_peek_channels() > pacing->capacity ? 0 : 1;
    default:
      return rt_pace_shared(ms, WVO_PACING_KEY, pacing->capacity) == 0 ? 1 : 0;
  }
}

void wvo_pace_phoneme(WvoPacing* pacing, RtClock* clock, int ms) {
  if (pacing->mode != RT_MODE_CHANNEL_LIMIT || pacing->capacity == kUnpaced) return;
  rt_pace(ms, WVO_PACING_KEY, &pacing->total_ms, clock);
}
