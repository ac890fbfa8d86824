/*
 * Drives the parser with byte strings that stand for its input, at two levels. One body maps bytes
 * to tags and brackets and takes the list through pre-parse, rebracketing and labelling, each
 * working on what the one before left. The other lets the bytes choose records and items for a
 * whole module on an engine. Broken expectations end in abort, which a fuzzer reports as a crash.
 */
#include "tests/thamwick3/parser/fuzz_bodies.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/thamwick3/tagger/fuzz_input.h"
#include "tests/thamwick3/tagger/module_bench.h"
#include "thamwick3/parser/parse_module.h"
#include "thamwick3/parser/parse_tables.h"

namespace {

// Tokens the inputs pick from: the tags the rules name, brackets, periods.
constexpr std::array<const char*, 32> kTokens = {
    "(",  ")",   "(",   ")",  "DT",  "NN",  "NNS", "NNP",  "NNPS", "JJ",  "JJR",      "RB",   "VB",   "VBD", "VBZ", "VBN",
    "IN", "TO",  "MD",  "CD", "PRP", "POS", ",",   ".",    ":",    "CC",  "-HYPHEN-", "-LRB-", "-RRB-", "''",  "$",   "PRP$",
};

}  // namespace

int FuzzParseTags(const uint8_t* data, size_t size) {
  kvx::test::TestEngine te;
  std::vector<const char*> tokens;
  // The remainder keeps the index inside the 32 tokens: byte 37 gives 5, "NN". Bytes past the
  // first 400 are ignored.
  for (size_t i = 0; i < size && i < 400; ++i) tokens.push_back(kTokens[data[i] % kTokens.size()]);
  ParseList list;
  preparse(te.get(), tokens, &list);
  if (list.size() > parse_list_room(tokens.size())) std::abort();
  rebracket(te.get(), list, false);
  std::vector<ScoredPosition> scores;
  label_constituents(te.get(), list, scores);
  // Brackets balance after every stage when the tokens did.
  int depth = 0, opened = 0, closed = 0;
  // Only totals count here, so ") (" sums to 0 too.
  for (const char* t : tokens) depth += parse_is_open(t) ? 1 : parse_is_close(t) ? -1 : 0;
  for (const char* t : list) {
    // Labelling can turn "(" into a name such as "(NP", so the first character decides.
    if (t[0] == '(') ++opened;
    if (parse_is_close(t)) ++closed;
  }
  const bool balanced_input = depth == 0;
  if (balanced_input && opened != closed) std::abort();
  return 0;
}

int FuzzParserRecords(const uint8_t* data, size_t size) {
  tagtest::FuzzInput in(data, size);
  tagtest::ModuleBench<ParseStock> bench(enlp_module_desc(), "/nonexistent");
  if (bench.open(in.byte() & 1 ? std::vector<std::string>{"-v"} : std::vector<std::string>{}) != 1) return 0;
  while (!in.done()) {
    switch (in.byte() % 6) {
      case 0: bench.helper({"w", "", kTokens[in.byte() % kTokens.size()], "", ""}); break;
      // The first four tokens are all brackets: even remainders open, odd ones close.
      case 1: bench.helper({"", "", "", "", kTokens[in.byte() % 4]}); break;
      case 2: bench.helper({in.text(8), in.text(4), in.text(8), in.byte() & 1 ? "_HYPHEN_" : in.text(8), in.text(4)}); break;
      case 3: bench.item(SYC_SIL, in.byte()); break;
      case 4: bench.item(SYC_FLUSH); break;
      default: bench.raw(SYC_LNGST, in.text(255)); break;
    }
    bench.turns(2);
    bench.out();
  }
  // Ends the last block, so that it is parsed as well.
  bench.item(SYC_FLUSH);
  bench.run();
  bench.out();
  return 0;
}
