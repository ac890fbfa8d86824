// Test modules of the road through the server, and the registry that holds
// them beside every module of the engine:
//   kvxtone  (synthesis set) turns each text item into a tone: 500 Hz,
//            20 ms per character, at the rate of its -n option (default
//            8000 Hz); every other item passes on.
//   kvxfeed  (input set) writes the items a test scripted, then ends its
//            input.
//   kvxrec   records the text form of every item it reads and passes it on;
//            with -l file it also writes them to the file, one per line
//            (for a test whose engine runs in a server process).
// The registry is for test programs only; the shipped server never sees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "global/syc/sykimpl.h"

namespace road {

inline constexpr int kToneHz = 500;
inline constexpr int kToneMsPerChar = 20;
inline constexpr int kToneAmplitude = 8000;

// Samples of the tone for a text of length characters at rate Hz.
inline int tone_samples(int length, int rate) {
  return static_cast<int>(static_cast<int64_t>(length) * kToneMsPerChar * rate / 1000);
}
// Bytes of those samples (16 bits each).
inline size_t tone_bytes(size_t length, int rate) { return 2u * tone_samples(static_cast<int>(length), rate); }

// One scripted item for kvxfeed: kind, value, and a payload when not empty.
struct ScriptItem {
  int16_t kind;
  int32_t value;
  std::string payload;
};
// What kvxfeed writes at its first turn (process-wide, set by the test).
std::vector<ScriptItem>& feed_script();
// What kvxrec read, one text form per item (process-wide).
std::vector<std::string>& recorded_items();

// The engine's registry with the three test modules added before "null".
const SycModuleDesc* road_registry();
int road_registry_rows();

}  // namespace road
