// Units of a voice's coded signal: the unit requests of the selection, the
// segmentation that locates each unit (.seg records for DIPHONE and CRYPTO
// dictionaries, .sgm descriptions for POLYPHONE ones) and the frames of the
// two halves of a phoneme.
//
// Every position, size and mark read from a request or a file is checked
// against the bytes of the file it names; a unit that fails a check is a
// fetch error (the caller synthesises an empty half).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tessara/hnm/hnm_packet.h"
#include "tessara/hnm/hnm_tab.h"

inline constexpr int HNM_UAC_ID_BYTES = 132;
inline constexpr int HNM_UAC_ID2_BYTES = 8;
inline constexpr int HNM_UAC_MAX_PHONES = 32;
inline constexpr int HNM_FIN = 1712;  // status of every failure of the module

// A voice file: its bytes in static data, or a file kept open and read on
// demand.
struct HnmFile {
  const uint8_t* data = nullptr;
  int64_t size = 0;
  FILE* stream = nullptr;

  // Copies n bytes at offset into out; false when they are not all there.
  bool read(int64_t offset, int64_t n, std::vector<uint8_t>* out) const;
  // A u8 / u16 / i32 (little-endian) at offset; 0 beyond the file.
  uint32_t u8(int64_t offset) const;
  uint32_t u16(int64_t offset) const;
  int32_t i32(int64_t offset) const;
};

// The files of a voice that the readers use.
struct HnmVoiceFiles {
  int unit_type = 0;
  std::vector<HnmFile> segmentation;  // per part
  std::vector<HnmFile> signal;        // per part
  HnmTable table;
  int voice = 0;            // for messages: the voice's number (from 1)
  std::string voice_name;
};

// A stored unit request: its kind (SYC_UAC_ID or SYC_UAC_ID2) and payload.
struct HnmRequest {
  int kind = 0;
  uint8_t bytes[HNM_UAC_ID_BYTES] = {};
  // Phonemes it covers: N of a SYC_UAC_ID, L - F + 1 of a SYC_UAC_ID2.
  int phonemes() const;
};

// One unit as the synthesis sees it. An empty unit has no frames.
struct HnmUnit {
  int table1 = 0;  // first half's table index and frame factor
  int factor1 = 0;
  int table2 = 0;  // second half's
  int factor2 = 0;
  int part = 0;
  int64_t offset = 0;      // in the part's coded signal
  int64_t first_size = 0;  // bytes of the first half
  int64_t whole_size = 0;  // bytes of both halves
  uint8_t first_frame = 0;
  uint8_t join_frame = 0;
  uint8_t end_frame = 0;

  int first_frames() const { return join_frame - first_frame; }
  int second_frames() const { return end_frame - join_frame; }
  bool empty() const { return end_frame == 0 && join_frame == 0; }
};

// Unit k of a SYC_UAC_ID / SYC_UAC_ID2 request. 0, or HNM_FIN with the
// message in *message.
int hnm_read_unit(const HnmVoiceFiles& voice, const HnmRequest& request, int k, HnmUnit* unit, std::string* message);
int hnm_read_unit2(const HnmVoiceFiles& voice, const HnmRequest& request, int k, HnmUnit* unit, std::string* message);

// The frames of a phoneme: the previous unit's second half and the current
// unit's first half.
struct HnmPhonemeFrames {
  std::vector<uint16_t> frames;   // decoded, previous half first (n values each)
  int count = 0;                  // frames of both halves
  int join = 0;                   // first frame of the current half, 0 when no join
  std::vector<uint8_t> raw[2];    // coded bytes of each half
  HnmHalf halves[2];              // the halves for packets (bits point into raw)
};

// Reads (and with `decode` dequantises) both halves. 0, or HNM_FIN with the
// message.
int hnm_read_frames(const HnmVoiceFiles& voice, const HnmUnit& previous, const HnmUnit& current, bool decode,
                    HnmPhonemeFrames* out, std::string* message);
