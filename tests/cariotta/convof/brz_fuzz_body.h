// One fuzz input through bgra and bfon: the bytes become a sequence of
// items (helper records of kinds 30 and 84, well formed or raw, word records
// of kind 83 of any size and with or without their NULs, words of up to 63
// bytes, user exceptions, pauses, phrase marks and flushes, and runs of up
// to 2040 words in one phrase; at most 2,100 items in all), which run
// through a chain of the two modules on the project's lexicon. Whatever the
// items, the engine must start and every word record that comes out must
// keep its bounds: a stress position of 0 to 3 and a class of 0 to 13.
// Returns 0, or 1 on a broken bound.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cariotta/common/brz_hlp.h"
#include "global/appl/except.h"
#include "tests/bench/fuzz_bytes.h"
#include "tests/bench/reused_chain.h"
#include "tests/cariotta/common/brz_script.h"

namespace brz_fuzz {

using Reader = kvx::test::FuzzBytes;

// A helper record from fields of the input's bytes.
inline kvx::test::ScriptItem helper_of(Reader& in, int16_t kind) {
  LngHlpRecord record{};
  HlpRecordWriter writer(&record, true);
  const int fields = in.byte();
  for (int field = 0; field < HLP_FIELD_COUNT; ++field) {
    if ((fields & (1 << field)) == 0) continue;
    const std::string text = in.bytes(static_cast<size_t>(in.byte() % 64));
    writer.add(field, text.c_str());
  }
  return {kind, 0, std::string(reinterpret_cast<const char*>(&record), static_cast<size_t>(writer.item_length()))};
}

// Items of one input: a run of 2040 words still fits whole, and one phrase
// still outgrows the modules' 1,600 positions and 1,200 kept items and the
// 1,500 items the feeder writes a turn, while a long input costs what a
// page of text costs rather than what a chapter does.
inline constexpr size_t kMostItems = 2100;

inline kvx::test::Script script_of(const uint8_t* data, size_t size) {
  Reader in(data, size);
  kvx::test::Script script;
  while (in.more() && script.size() < kMostItems) {
    switch (in.byte() % 9) {
      case 0: script.push_back(helper_of(in, SYC_BRA_HLP)); break;
      case 1: script.push_back(helper_of(in, SYC_YYY_HLP)); break;
      case 2: {  // raw payload of kind 30 or 84
        const int16_t kind = in.byte() % 2 == 0 ? SYC_BRA_HLP : SYC_YYY_HLP;
        script.push_back({kind, 0, in.bytes(static_cast<size_t>(1 + in.byte() * 4))});
        break;
      }
      case 3: {  // a word record: whole, or of another size; NULs as they come
        const int shape = in.byte();
        const size_t n = shape % 3 == 0 ? BRZ_RECORD_SIZE : static_cast<size_t>(1 + in.byte() * 3);
        std::string bytes = in.bytes(n);
        if (shape % 3 == 0 && shape % 2 == 0 && n >= BRZ_RECORD_SIZE) {
          bytes[BRZ_XSC_OFFSET - 1] = '\0';
          bytes[BRZ_PHON_OFFSET - 1] = '\0';
          bytes[BRZ_STRESS_OFFSET - 1] = '\0';
        }
        script.push_back({SYC_BRZ_HLP, 0, bytes});
        break;
      }
      case 4: script.push_back({SYC_PTM_WORD, 0, in.bytes(static_cast<size_t>(1 + in.byte() % 63))}); break;
      case 5: {
        const int which = in.byte() % 3;
        script.push_back(which == 0   ? brz_test::value(SYC_SIL, in.byte())
                         : which == 1 ? brz_test::value(SYC_SGM, SYC_SGM_PHR << 16 | in.byte())
                                      : kvx::test::Flush());
        break;
      }
      case 6: {  // a long phrase of one word
        const std::string word = in.bytes(static_cast<size_t>(1 + in.byte() % 12));
        const size_t run = std::min<size_t>(in.byte() * 8, kMostItems - script.size());
        script.insert(script.end(), run, {SYC_PTM_WORD, 0, word});
        break;
      }
      case 7: {
        const std::string phon = in.bytes(static_cast<size_t>(in.byte() % 40));
        const std::string word = in.bytes(static_cast<size_t>(in.byte() % 64));
        script.push_back(kvx::test::Except(std::to_string(in.byte() % 20), phon, "", word));
        break;
      }
      default: script.push_back({SYC_TXT, 0, in.bytes(static_cast<size_t>(1 + in.byte() % 80))}); break;
    }
  }
  return script;
}

// The chain the inputs run through: bgra and bfon on the project's lexicon.
inline kvx::test::ChainSetup Chain() {
  return {.modules = "bgra bfon", .voice = "br1", .args = {"-r", BGRA_RESOURCES},
          .voices = "br1 br - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n"};
}

inline int RunBytes(const uint8_t* data, size_t size) {
  kvx::test::Script script = script_of(data, size);
  script.push_back(kvx::test::Flush());
  kvx::test::ChainSetup setup = Chain();
  setup.record = SYC_BRZ_HLP;  // the only items read below, as they are
  setup.payloads = true;
  const kvx::test::ChainRun run = kvx::test::RunReusedChain(setup, std::move(script));
  if (!run.started) return 1;
  for (const std::string& item : run.items) {
    if (item.size() < static_cast<size_t>(BRZ_RECORD_SIZE)) return 1;
    const auto* record = reinterpret_cast<const uint8_t*>(item.data());
    if (brz_stress(record) > 3 || brz_class(record) > 13) return 1;
  }
  return 0;
}

}  // namespace brz_fuzz
