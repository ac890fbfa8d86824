// The coded signal of a synthetic unit-selection voice: a dequantisation
// table (.tab) with one block per phone (table index = phone index) and,
// per audio part, the harmonic-plus-noise frames of every unit (.hnm).
//
// Each unit half lasts 40 ms: four frames of 10 ms (frame factor 2).
// Voiced phones (vowels, voiced consonants) are full frames of the voice's
// medium pitch with a smooth harmonic envelope of their own; voiceless
// consonants are reduced frames of shaped noise; pauses are reduced frames
// without noise. The frames vary a little from frame to frame so that every
// coefficient field carries bits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/usvoice/writer.h"

namespace kvx::usvoice {

inline constexpr int kHnmFrameFactor = 2;     // 10 ms frames
inline constexpr int kHnmHalfFrames = 4;      // 40 ms halves

class HnmSignalWriter : public SignalWriter {
 public:
  SegRecord segment(const Description& d, int part, int a, int b) override;
  MarksArea marks(const Description& d, const Recording& r) override;
  bool write_signal(const Description& d, const std::string& folder, std::string* error) override;

 private:
  // Codes the frames of a half of phone `phone` at the end of its part's
  // signal; returns its bytes.
  size_t append_half(const Description& d, int part, int phone, bool second);
  std::string& part_bytes(const Description& d, int part);

  std::vector<std::string> m_parts;
  std::vector<uint8_t> m_table;
};

// The table and the decoded frames the writer codes for a phone: used by
// the writer and by the tests that check what the synthesis makes of them.
std::vector<uint8_t> hnm_voice_table(const Description& d);
// n coefficients of frame f (0 to 7 over a phone's two halves) of a phone.
std::vector<uint16_t> hnm_voice_frame(const Description& d, int phone, int f);

}  // namespace kvx::usvoice
