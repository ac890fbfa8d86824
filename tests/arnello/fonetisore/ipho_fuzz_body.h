// The fuzz body of the Italian transcription scanners: random bytes through
// the grapheme-to-phoneme, stress and syllable drivers with small and full
// capacities, each output checked to end where its driver says, inside the
// capacity. Shared by the fuzz target and the test that replays its corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "arnello/fonetisore/ipho_drivers.h"
#include "arnello/prosodia/syll_prosody.h"

namespace ipho_test {

// The output of one driver call must be a NUL-terminated string that ends
// at the returned position, within the capacity.
inline void check_output(const char* out, const char* end, int capacity) {
  if (end < out || end > out + capacity || *end != '\0' || std::strlen(out) != static_cast<size_t>(end - out))
    __builtin_trap();
}

inline int FuzzDrivers(const uint8_t* data, size_t size) {
  constexpr size_t kMaxBytes = 2048;
  if (size == 0) return 0;
  if (size > kMaxBytes) size = kMaxBytes;
  // The first byte: a small capacity (0 to 31) or the full one, and the tag.
  const int capacity = data[0] & 0x20 ? 1023 : data[0] & 0x1F;
  static const char* const kTags[] = {nullptr, "CN", "CV", "CW", "FA"};
  static const char* const kContexts[] = {nullptr, "", "FC", "FW", ","};
  const char* tag = kTags[(data[0] >> 6) % 5];
  const char* context = kContexts[size % 5];
  const std::string text(reinterpret_cast<const char*>(data + 1), strnlen(reinterpret_cast<const char*>(data + 1), size - 1));

  char out[1024];
  check_output(out, ipho_run_gp_lexer(nullptr, text.c_str(), out, capacity), capacity);
  check_output(out, ipho_run_st_lexer(nullptr, text.c_str(), out, tag, context, capacity), capacity);
  // The stress pass over the first pass's output, in the same buffer.
  ipho_run_gp_lexer(nullptr, text.c_str(), out, 1023);
  check_output(out, ipho_run_st_lexer(nullptr, out, out, tag, context, capacity), capacity);
  check_output(out, syll_run(nullptr, text.c_str(), out, tag, capacity), capacity);
  char code[4];
  if (syll_word_code(out, tag, context, code) != code || std::strlen(code) != 3) __builtin_trap();
  int32_t pitch = data[0], target = static_cast<int32_t>(size);
  syll_walk_phonemes(code, out, &pitch, &target, [](const uint8_t* record) {
    if (record[0] != 1 || record[1] != 0) __builtin_trap();
  });
  return 0;
}

}  // namespace ipho_test
