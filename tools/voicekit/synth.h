// The synthetic test voice: a small, deterministic diphone voice that the
// synthesis tests generate at test time.
//
// 25 phones, the silence phone "sl" first (type other, class LO), then the
// vowels "a", "i", "u", the voiced consonant "m" and the unvoiced "s", which
// have units, and 19 phones without any. Every pair of the six phones with
// units gets a diphone (cell 0,0 is silence-silence) unless it is one of
// the chosen gaps.
//
// A unit a-b is two half-phones: the end of a, then the start of b. A voiced
// half is a pulse train at the constant F0 (one pulse on each of its pitch
// marks), an unvoiced half seeded noise with marks every rate / 100
// samples, a silence half zeros; the whole goes through three resonators
// gliding from a's formants to b's. The middle mark is on the boundary of
// the halves. The same options always give the same bytes.
//
// With coding 80 (frames) the voice has one part and compressed
// segmentation; a unit keeps the same marks, and its signal is frames of
// the standard codec tables (codec_tables.h), built bit by bit: every frame
// holds one tone for the half-phone it falls in, coefficient
// kFrameToneBase + kFrameToneStep x phone index, the silence phone silent
// frames; each unit has a lead of 256 samples.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/voicekit/voice.h"
#include "tools/voicekit/writer.h"

namespace kvx::voicekit {

inline constexpr int kFrameToneBase = 8;
inline constexpr int kFrameToneStep = 6;
inline constexpr int kFrameLead = 256;

struct SynthOptions {
  std::string name = "tst";   // voices <name><suffix> and <name>b<suffix>, suffix "16" for 16000 Hz
  int rate = 16000;           // Hz
  double f0 = 100.0;          // Hz of every voiced half
  int half_ms = 50;           // length of a half-phone
  Coding coding = Coding::Linear;  // Frames: one part, compressed segmentation
  int parts = 1;              // audio parts, units dealt out in turn
  bool compressed = false;    // compressed segmentation, extended access entries
  bool crypto = false;        // crypto-polyphones "a m i" and "sl s u sl"
  bool second_voice = false;  // a second voice on the same descriptor
  bool rules = false;         // a small rule file instead of an empty one
  std::vector<std::pair<std::string, std::string>> gaps;  // diphones left out, by label
  uint32_t seed = 1;          // of the noise
};

// The phones that have units, in phone order ("sl", "a", "i", "u", "m", "s").
const std::vector<std::string>& synth_unit_phones();

// The rate suffix of a voice name ("8", "11", "16", "22"; else the rate in
// kHz).
std::string rate_suffix(int rate);

// The voice in memory. Throws std::invalid_argument for a gap naming an
// unknown phone, a rate outside 4000-48000, an F0 that is not positive, a
// part count outside 1-5, or coding 80 with several parts.
VoiceSetup synth_voice(const SynthOptions& options = {});

// Generates the voice and writes it (with its engine files) into folder.
WrittenVoice synth_into(const std::string& folder, const SynthOptions& options = {},
                        const WriteOptions& write = {});

}  // namespace kvx::voicekit
