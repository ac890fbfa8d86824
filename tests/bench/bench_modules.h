// The bench's test-only modules and the registry that holds them after every
// module of the engine (for test programs only; the shipped server never
// sees it). Each module has its folder under tests/bench/modules and its
// line in tests/bench/modules.def:
//   kvxtone  (synthesis set) turns each text item into a tone: 500 Hz,
//            20 ms per character, at the rate of its -n option (default
//            8000 Hz); a text starting with "CRASH" makes it fault; every
//            other item passes on. With -t the first four samples of each
//            tone hold the time it was made (tone_stamp).
//   kvxfeed  (input set) writes the items a test scripted, at most 1500
//            a turn (a ring between two tasks holds 1799), then ends its
//            input; at a scripted purge (Purge, engine_bench.h) it purges
//            the chain as a stop does.
//   kvxrec   records the text form of every item it reads (and, with -l
//            file, writes it there one per line) and passes it on.
//   kvxpass  passes every item on; a text starting with "CRASH" makes it
//            fault, one starting with "LEAK" makes it leak a block (the
//            planted leak that shows a server's leak fails its test).
//   kvxhlp   turns a text "hlp word=casa:tag=CN" into an Italian helper
//            item with those keys; every other item passes on.
// and the example modules, each described in its own folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "global/syc/sykimpl.h"

namespace kvx::test {

inline constexpr int kToneHz = 500;
inline constexpr int kToneMsPerChar = 20;
inline constexpr int kToneAmplitude = 8000;

// Samples of the tone for a text of length characters at rate Hz.
inline int tone_samples(int length, int rate) {
  return static_cast<int>(static_cast<int64_t>(length) * kToneMsPerChar * rate / 1000);
}
// Bytes of those samples (16 bits each).
inline size_t tone_bytes(size_t length, int rate) { return 2u * tone_samples(static_cast<int>(length), rate); }

// The time kvxtone -t made a tone, from the tone's first 8 bytes: the
// steady clock's microseconds, little-endian (the same clock in every
// process of the machine).
int64_t tone_stamp(const unsigned char* first_bytes);
int64_t steady_microseconds();

// One scripted item for kvxfeed: kind, value, and a payload when not empty.
struct ScriptItem {
  int16_t kind;
  int32_t value;
  std::string payload;
};
// What kvxfeed writes in its first turns (process-wide, set by the test).
std::vector<ScriptItem>& feed_script();
// What kvxrec read, one text form per item (process-wide). Read it once the
// engines ran; record_item appends under a lock, as a server runs kvxrec on
// several engine threads at once.
std::vector<std::string>& recorded_items();
void record_item(std::string item);
// Which items kvxrec records: every item (the default), none, or those of
// one kind only (a caller that looks at no other); it passes every item on
// either way.
inline constexpr int16_t kRecordAll = -1;
inline constexpr int16_t kRecordNone = -2;
int16_t recorded_kind();
void set_recorded_kind(int16_t kind);
// Whether kvxrec records the payload bytes of those items instead of their
// text form (a kept chain's ChainSetup::payloads).
bool recorded_payloads();
void set_recorded_payloads(bool payloads);

// True for a text item whose text starts with word.
bool text_starts_with(const SycItem& item, const char* word);
// A text starting with "CRASH" makes kvxtone and kvxpass fault (SIGSEGV),
// after they released it: the recovered engine then leaves its instance
// behind and nothing else (the leak that tests/sanitizer names).
void fault_on_crash_text(SycTask* task, SycItem* item);
// Hands an item on unchanged; a flush ends the piece of work, SYC_FIN ends
// the flow.
void pass_on(SycTask* task, SycItem* item);

// The engine's registry with the bench's modules added before "null".
const SycModuleDesc* bench_registry();
int bench_registry_rows();

}  // namespace kvx::test
