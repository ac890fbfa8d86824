// The end of the input says the last sentence in every text language's
// chain (data/last_words.txt): a text whose last sentence has no full stop,
// ends in a number or in an abbreviation's full stop goes through sycrun
// (the front end, then the language's modules, the input file's end the
// last item) and must give more phonemes than the same text cut before its
// last words. A language whose chain says nothing here (its data not made)
// is skipped, saying so.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_utf8.h"
#include "tests/bench/engine_bench.h"
#include "tests/bench/table_rows.h"
#include "tests/bench/text_runs.h"

namespace {

// A language's chain on sycrun.
struct LanguageChain {
  const char* code;         // the table's language
  const char* modules;      // the synthesis set
  const char* voice;        // a voice of the language
  const char* language;     // its language in the voice table
  const char* coding;       // the user dictionary's coding line
  const char* resources;    // the -r file ("" for none)
};

const LanguageChain kChains[] = {
    {"ru", "rppr volgrin", "ru1", "ru", "//cp1251\n", KVX_VOLGRIN_DATA "/rsrc.dsc"},
    {"it", "ippi ieti ipho ipri", "it1", "it", "//iso8859-1\n", KVX_BINARY_DIR "/arnello/etichettatore/rsrc.dsc"},
    {"es", "spps sierr", "es1", "es", "//iso8859-1\n", ""},
    {"fr", "fppf ftag file2sp prosodial", "fr1", "fr", "//iso8859-1\n", ""},
    {"de", "gppg dmor dpar dpro", "de1", "de", "//iso8859-1\n", KVX_BINARY_DIR "/synth/german/morph/rsrc.dsc"},
    {"nl", "pnld dg2p ddvf ddtp", "nl1", "du", "//iso8859-1\n", KVX_BINARY_DIR "/lowmarsh/dg2p/lexicons/rsrc.dsc"},
    {"pl", "pppp pphp pprp", "pl1", "pl", "//iso8859-2\n", KVX_BINARY_DIR "/vistrel/pphon/rsrc.dsc"},
    {"br", "bppb bgra bfon bpsd", "br1", "br", "//iso8859-1\n", KVX_BINARY_DIR "/cariotta/prosod/rsrc.dsc"},
    {"en", "etkz etag enlp exsc epro", "en1", "en", "//iso8859-1\n", ""},
};

const LanguageChain* chain_of(const std::string& code) {
  for (const LanguageChain& chain : kChains) {
    if (code == chain.code) return &chain;
  }
  return nullptr;
}

// The text in the code page of its language.
std::string coded(const LanguageChain& chain, const std::string& utf8) {
  std::string text;
  const std::string code = chain.code;
  if (code == "ru") {
    EXPECT_TRUE(ucs_utf8_to_cp1251(utf8, &text)) << utf8;
  } else if (code == "pl") {
    EXPECT_TRUE(ucs_utf8_to_latin2(utf8, &text)) << utf8;
  } else {
    text = kvx::test::Cp1252(utf8);
  }
  return text;
}

// What the chain says for a text that ends the input: its phonemes and
// pauses; nothing when the chain does not run here (its data not made).
std::optional<std::string> said(const LanguageChain& chain, const std::string& utf8) {
  std::vector<std::string> extra;
  if (chain.resources[0] != '\0') extra = {"-r", chain.resources};
  std::string log;
  int status = -1;
  const std::vector<std::string> lines =
      kvx::test::front_chain_lines(KVX_SYCRUN, chain.modules, chain.voice, chain.language, chain.coding,
                                   KVX_BINARY_DIR "/synth", coded(chain, utf8) + "\n", &log, &status, extra);
  if (status != 0) return std::nullopt;
  return kvx::test::phones_and_pauses(lines);
}

size_t phone_count(const std::string& said_text) { return kvx::test::word_count(said_text); }

TEST(LastWords, EveryLanguageSaysTheLastSentenceAtTheEndOfTheInput) {
  const auto rows = kvx::test::TableRows(KVX_TEST_DATA_DIR "/last_words.txt");
  ASSERT_FALSE(rows.empty());
  std::vector<std::string> skipped;
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 3u);
    const LanguageChain* chain = chain_of(row[0]);
    ASSERT_NE(chain, nullptr) << row[0];
    const std::optional<std::string> cut = said(*chain, row[2]);
    const std::optional<std::string> control = said(*chain, row[2] + ".");
    if (!cut || !control || control->empty()) {
      // The chain does not run or says nothing even for a full sentence:
      // its data are not there.
      skipped.push_back(row[0] + ": " + row[1]);
      continue;
    }
    const std::optional<std::string> whole = said(*chain, row[1]);
    ASSERT_TRUE(whole.has_value()) << row[0] << ": " << row[1];
    EXPECT_GT(phone_count(*whole), phone_count(*cut)) << row[0] << ": \"" << row[1] << "\" says\n  " << *whole
                                                      << "\nand \"" << row[2] << "\" says\n  " << *cut;
  }
  for (const std::string& s : skipped) std::printf("not checked (the chain says nothing here): %s\n", s.c_str());
  EXPECT_LT(skipped.size(), rows.size()) << "no language's chain spoke";
}

}  // namespace
