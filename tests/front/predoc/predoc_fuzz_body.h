// One fuzz input run through predoc and ini: the input picks the voice, the
// options and the module chain, then gives the client texts and a few
// control items.
//
//   byte 0   the channel's voice (one of the test voice table's)
//   byte 1   bits 0-1 the -c choice (none, d, a, i), bit 2 the global -p,
//            bit 3 predoc alone instead of predoc and ini
//   rest     pieces separated by 0xFF: a piece starting with 0xFE is a
//            control item (kind chosen by its next byte, value by the one
//            after); any other piece is a client text
//
// The text ends with a flush. Whatever the bytes, the run must end without
// a crash or a sanitizer report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/bench/reused_chain.h"

namespace kvx::test {

inline int FuzzFrontText(const uint8_t* data, size_t size) {
  static const char* const kVoices[] = {"fr1", "de1", "it1", "en1", "ru1", "br1",
                                        "pl1", "ar1", "nl1", "dk1", "xx1"};
  static const char* const kCodings[] = {"", "-c d", "-c a", "-c i"};
  static const int16_t kControls[] = {SYC_ALPHA, SYC_VOX, SYC_FLUSH, SYC_SGM, F_SYC_C_NONACC, SYC_SIL, SYC_NIP};
  constexpr size_t kMaxPiece = 8000;
  if (size < 2) return 0;
  const uint8_t flags = data[1];
  std::vector<std::string> args;
  if ((flags & 4) != 0) args = {"-m", "-p"};
  const ChainSetup setup{(flags & 8) != 0 ? "predoc" : "predoc ini", kVoices[data[0] % std::size(kVoices)],
                        kCodings[flags & 3], args};
  Script script;
  for (size_t i = 2; i <= size;) {
    size_t end = i;
    while (end < size && data[end] != 0xFF) ++end;
    const std::string piece(reinterpret_cast<const char*>(data + i), end - i);
    if (piece.size() >= 3 && static_cast<uint8_t>(piece[0]) == 0xFE) {
      const int16_t kind = kControls[static_cast<uint8_t>(piece[1]) % std::size(kControls)];
      const int32_t value = static_cast<int8_t>(piece[2]);
      script.push_back(Value(kind, kind == SYC_SGM ? value << 16 : value));
    } else if (!piece.empty()) {
      script.push_back(Text(piece.substr(0, kMaxPiece)));
    }
    i = end + 1;
  }
  script.push_back(Flush());
  RunReusedChain(setup, std::move(script));
  return 0;
}

}  // namespace kvx::test
