// The fuzz bodies of the prosody (fuzz_bpsd, fuzz_psd_files).
//
// RunRecords: the bytes become items for bpsd on the project's data: word
// records of kind 83 (whole or of another size, NULs as they come, or
// built from tokens and syllable marks the bytes choose, with any stress
// and class), pauses, phrase marks, flushes and runs of many records, at
// most 1,100 items in all; the voice's model (rules, concatenation,
// network, hybrid) is the first byte's. The engine must start and every
// phoneme item keep at most 10 points.
//
// RunFiles: the bytes are one data file (the first byte says which: the
// phoneme description, the parameters, the F0 patterns or the synapses),
// checked as the loaders check it; when it passes, a model built from it
// and the project's other files runs a sentence of every phoneme.
// Both return 0, or 1 on a broken bound.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/bench/reused_chain.h"
#include "tests/cariotta/common/brz_script.h"
#include "tests/cariotta/convof/brz_fuzz_body.h"
#include "tests/cariotta/prosod/psd_test_data.h"

namespace psd_fuzz {

using brz_fuzz::Reader;

inline const char* const kTokens[] = {"AA", "'AA", "aa", "a~", "EE", "ee", "e~", "II", "ii", "i~", "OO", "oo",
                                      "'oo", "o~", "UU", "uu", "u~", "pp", "tt", "tS", "kk", "bb", "dd", "dZ",
                                      "gg", "ff", "vv", "ss", "zz", "SS", "ZZ", "mm", "nn", "n^", "ll", "l^",
                                      "rr", "RR", "r^", "##", "xyzw", "-", "", " "};

// A record built from tokens: its syllables with "-" marks where the bytes
// say, its tokens, stress and class any byte.
inline kvx::test::ScriptItem shaped_record(Reader& in) {
  std::string syllables;
  std::string tokens;
  for (int n = in.byte() % 24; n > 0; --n) {
    const char* t = kTokens[in.byte() % (sizeof kTokens / sizeof kTokens[0])];
    if (!syllables.empty()) syllables += ' ';
    syllables += t;
    if (std::string(t) != "-") tokens += (tokens.empty() ? "" : " ") + std::string(t);
  }
  std::string text;
  for (int n = in.byte() % 8; n > 0; --n) text += static_cast<char>('a' + in.byte() % 26);
  kvx::test::ScriptItem item = brz_test::record(text, tokens,
                                                static_cast<int8_t>(in.byte()), static_cast<int8_t>(in.byte()));
  brz_set_phon(reinterpret_cast<uint8_t*>(item.payload.data()), syllables.c_str());
  return item;
}

// Items of one input: a run of 1,020 records still fits whole and one
// sentence still outgrows the 1,000 words of a context, while a long input
// costs what a page of text costs.
inline constexpr size_t kMostItems = 1100;

inline int RunRecords(const uint8_t* data, size_t size) {
  Reader in(data, size);
  static const char* const kProsody[] = {"regr", "conc", "rede", "hibr"};
  const std::string voice = std::string("br1 br - M 100 100 100 100 100 100 ") + kProsody[in.byte() % 4] +
                            " regles.rgl dicophon.dsc\n";
  kvx::test::Script script;
  while (in.more() && script.size() < kMostItems) {
    switch (in.byte() % 6) {
      case 0:
      case 1: script.push_back(shaped_record(in)); break;
      case 2: {  // raw bytes as a record, of any size
        const int shape = in.byte();
        const size_t n = shape % 2 == 0 ? BRZ_RECORD_SIZE : static_cast<size_t>(1 + in.byte() * 3);
        script.push_back({SYC_BRZ_HLP, 0, in.bytes(n)});
        break;
      }
      case 3: script.push_back(brz_test::record(in.byte() % 2 ? "." : "?", "", 0, 11)); break;
      case 4: {
        const int which = in.byte() % 3;
        script.push_back(which == 0   ? brz_test::value(SYC_SIL, in.byte())
                         : which == 1 ? brz_test::value(SYC_SGM, (in.byte() % 64) << 16)
                                      : kvx::test::Flush());
        break;
      }
      default: {  // many words of one record
        const kvx::test::ScriptItem word = shaped_record(in);
        const size_t run = std::min<size_t>(in.byte() * 4, kMostItems - script.size());
        script.insert(script.end(), run, word);
        break;
      }
    }
  }
  script.push_back(brz_test::record(".", "", 0, 11));
  script.push_back(kvx::test::Flush());
  const kvx::test::ChainRun run = kvx::test::RunReusedChain(
      {.modules = "bpsd", .voice = "br1", .args = {"-r", BRZ_RESOURCES}, .voices = voice.c_str(), .record = SYC_PHO},
      std::move(script));
  if (!run.started) return 1;
  // A phoneme item's text form holds its start "[pitch,value]" and one more
  // for each point.
  for (const std::string& item : kvx::test::Named(run.items, "SYC_PHO")) {
    if (std::count(item.begin(), item.end(), '[') - 1 > SYC_PHO_MAX_POINTS) return 1;
  }
  return 0;
}

inline int RunFiles(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string fonemas = kvx::test::read_file(KVX_SOURCE_DIR "/cariotta/prosod/data/fonemas");
  std::string parameters = kvx::test::read_file(KVX_SOURCE_DIR "/cariotta/prosod/data/prospedr");
  std::string f0 = psd_test::f0_file();
  std::string synapses = psd_test::synapse_file({});
  std::string why;
  switch (data[0] % 4) {
    case 0: {
      PhoneTable table;
      if (!phone_table_read(file.c_str(), &table, &why)) return 0;
      fonemas = file;
      break;
    }
    case 1: {
      PsdParameters p;
      if (!psd_parameters_read(file.c_str(), &p, &why)) return 0;
      parameters = file;
      break;
    }
    case 2:
      if (file.size() != static_cast<size_t>(F0_PATTERN_FILE_SIZE)) {
        // Short inputs stand for the first records of a file.
        if (file.size() > static_cast<size_t>(F0_PATTERN_FILE_SIZE)) return 0;
        f0.replace(0, file.size(), file);
      } else {
        f0 = file;
      }
      break;
    default:
      if (!nn_check(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &why)) return 0;
      synapses = file;
      break;
  }
  PsdParameters values;
  if (!psd_parameters_read(parameters.c_str(), &values, &why)) return 1;
  f0.resize(static_cast<size_t>(F0_PATTERN_RECORDS + 1) * F0_PATTERN_SIZE, '\0');
  for (const char* name : {PSD_RULES, PSD_CONCAT, PSD_NETWORK, PSD_HYBRID}) {
    psd_model model;
    if (!psd_model_init(&model, fonemas.c_str(), name, values, reinterpret_cast<const uint8_t*>(f0.data()),
                        reinterpret_cast<const uint8_t*>(synapses.data()), synapses.size()))
      return 1;
    psd_test::Words words{psd_test::word("menino", "mm ee - nn 'II - nn uu", 1, 0),
                          psd_test::word("comeu", "kk oo - mm 'ee uu", 0, 1),
                          psd_test::word("p\xe3o", "pp 'a~ uu", 0, 0), psd_test::punctuation(",")};
    for (int i = 0; i < 3; ++i) ptr_array_push(&words.list, psd_test::word("casa", "kk 'AA - zz aa", 1, 0));
    ptr_array_push(&words.list, psd_test::punctuation("?"));
    std::vector<psd_phone> out;
    if (psd_model_run(&model, &words.list, &out) != 0) return 1;
    for (const psd_phone& p : out) {
      uint8_t payload[BPSD_PHO_BYTES];
      if (bpsd_pho_payload(p, 120, payload) > BPSD_PHO_BYTES) return 1;
    }
  }
  return 0;
}

}  // namespace psd_fuzz
