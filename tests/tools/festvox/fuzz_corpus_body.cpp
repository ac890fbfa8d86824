/*
 * Feeds the same bytes to the WAVE, phone-label and track readers in turn; a refusal by one is a
 * normal outcome and does not stop the next.
 */
#include "tests/tools/festvox/fuzz_corpus_body.h"

#include <string>
#include <string_view>
#include <vector>

#include "tools/festvox/est_track.h"
#include "tools/festvox/phone_labels.h"
#include "tools/festvox/riff_wave.h"

int FuzzCorpusFiles(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  kvx::festvox::PcmWave wave;
  (void)kvx::festvox::read_riff_wave(bytes, &wave, &error);
  std::vector<kvx::festvox::LabelledPhone> phones;
  (void)kvx::festvox::read_phone_labels(bytes, &phones, &error);
  kvx::festvox::TrackShape shape;
  shape.max_frames = kvx::festvox::kMaxUtteranceFrames;
  kvx::festvox::EstTrack track;
  size_t used = 0;
  // A successful read cannot have used more bytes than it was given; the trap turns that into a
  // crash the fuzzer reports.
  if (kvx::festvox::read_track(bytes, shape, &track, &used, &error) && used > size) __builtin_trap();
  return 0;
}
