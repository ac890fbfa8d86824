/*
 * Turns 16-bit samples into signal bytes one sample at a time; padding goes through the same
 * coding step, so it matches an encoded zero sample.
 */
#include "tools/voicekit/sample_coding.h"

#include "base/byteio.h"
#include "global/appl/sampfmt.h"

namespace kvx::voicekit {

// Any other coding, Frames included, counts as 2 bytes, in step with the default branch of
// append_sample.
int bytes_per_sample(Coding coding) { return coding == Coding::MuLaw || coding == Coding::ALaw ? 1 : 2; }

namespace {

void append_sample(std::string& out, int16_t s, Coding coding) {
  switch (coding) {
    case Coding::MuLaw:
      out.push_back(static_cast<char>(voice_mulaw_encode(s)));
      break;
    case Coding::ALaw:
      out.push_back(static_cast<char>(linear_to_alaw(s)));
      break;
    default: {
      char b[2];
      kvx::put_le16(b, static_cast<uint16_t>(s));
      out.append(b, 2);
    }
  }
}

}  // namespace

std::string encode_samples(const std::vector<int16_t>& samples, size_t count, Coding coding) {
  std::string out;
  out.reserve(count * static_cast<size_t>(bytes_per_sample(coding)));
  // The result holds count samples whatever the input length: 3 samples with count 5 end in two
  // coded zeros.
  for (size_t i = 0; i < count; ++i) append_sample(out, i < samples.size() ? samples[i] : 0, coding);
  return out;
}

std::string coded_silence(Coding coding, size_t bytes) {
  if (bytes_per_sample(coding) == 2) return std::string(bytes, '\0');
  std::string one;
  append_sample(one, 0, coding);
  return std::string(bytes, one[0]);
}

}  // namespace kvx::voicekit
