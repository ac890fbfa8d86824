// Fuzz target of the lexicon lookup (built with -DKORVEX_FUZZ=ON and clang:
// -fsanitize=fuzzer; otherwise CTest replays data/fuzz_volgrin_lookup). The
// dictionary is built once from the test lexicon and the developers'
// sample of festvox-ru's format converted by rudict. The first byte
// chooses:
//   even: the rest is a word (bytes 1-255, marks included, at most 99; a
//         NUL ends it) looked up and its analyses chosen;
//   odd:  the rest patches the dictionary's blocks (d.dat), as runs of a
//         3-byte offset, a length byte (1-16) and that many bytes, and the
//         test words are looked up over the corrupted blocks.
// A broken bound aborts.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/volgrin/volgrin_lexicon_fixture.h"
#include "tools/rudict/rudict.h"
#include "volgrin/volgrin_analysis.h"

namespace {

using volgrin_test::LexiconChannel;

// The test lexicon and the converted sample.
std::string lexicon() {
  std::istringstream authored(volgrin_test::TestLexicon());
  std::ifstream sample(KVX_SOURCE_DIR "/tests/tools/rudict/data/sample_dict.txt");
  const rudict::Conversion c = rudict::convert(sample, rudict::authored_forms(authored));
  std::string text = volgrin_test::TestLexicon();
  for (const std::string& line : c.lines) text += line + "\n";
  return text;
}

LexiconChannel& channel() {
  static LexiconChannel c(lexicon());
  if (!c.ok()) std::abort();
  return c;
}

void check_bounds(const Canal* canal) {
  const VolgrinWordInfo& info = canal->WordInfo[1];
  if (info.NbAna > VOLGRIN_ANALYSES) std::abort();
  if (std::strlen(volgrin_word(canal, 1)) >= VOLGRIN_WORD) std::abort();
}

void look_up(const std::string& cp866_word) {
  Canal* canal = channel().canal();
  channel().SetWords({""});
  char* slot = volgrin_word(canal, 1);
  std::memset(slot, 0, VOLGRIN_WORD);
  std::memcpy(slot, cp866_word.data(), std::min(cp866_word.size(), VOLGRIN_WORD - 1));
  canal->CurWord = 1;
  volgrin_lookup(canal, slot);
  check_bounds(canal);
  volgrin_choose(canal);
  check_bounds(canal);
}

void corrupted_lookups(const uint8_t* data, size_t size) {
  Canal* canal = channel().canal();
  const auto bytes = static_cast<size_t>(canal->Globals->DictDBytes);
  if (canal->DictD == nullptr || bytes == 0) std::abort();
  const size_t table = volgrin_dict_blocks(canal->Globals->DictDBytes) * VOLGRIN_DICT_RECORDS;
  std::vector<uint8_t> blocks(canal->DictD, canal->DictD + table);
  for (size_t at = 0; at + 4 <= size;) {
    const size_t offset = (size_t{data[at]} | size_t{data[at + 1]} << 8 | size_t{data[at + 2]} << 16) % bytes;
    const size_t n = std::min<size_t>(data[at + 3] % 16 + 1, size - at - 4);
    at += 4;
    for (size_t i = 0; i < n && offset + i < bytes; ++i) blocks[offset + i] = data[at + i];
    at += n;
  }
  const uint8_t* kept = canal->DictD;
  canal->DictD = blocks.data();
  // Words of the test lexicon and the sample, in forms the analysis reads.
  static const char* const kWords[] = {
      "\u0441\u0442\u043E\u043B", "\u0433\u043E\u0440\u043E\u0434\u0430", "\u041C\u043E\u0441\u043A\u0432\u0430",
      "\u043A\u0440\u0430\u0435\u043C", "\u043A\u043E\u043D\u0451\u043C", "\u0437\u0435\u043C\u043B\u0438",
      "\u0432\u0440\u0435\u043C\u0435\u043D\u0438", "\u043D\u043E\u0432\u044B\u0435",
      "\u0447\u0438\u0442\u0430\u044E", "\u0432\u0435\u0440\u043D\u0443", "\u0440\u0435\u0448\u0438\u043B",
      "\u0435\u0449\u0451", "\u043D\u0435", "\u043E\u0445", "\u0436\u0451\u043B\u0442\u044B\u0439",
      "\u0437\u043D\u0430\u043D\u0438\u0435", "\u0441\u0438\u0440\u043E\u0442\u043E\u0439", "\u0447\u0442\u043E",
      "\u0438", "\u0432", "\u044F", "\u043C\u043E\u043B\u043E\u043A\u043E"};
  for (const char* word : kWords) look_up(volgrin_test::cp866(word));
  canal->DictD = kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 0) {
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    look_up(rest.substr(0, std::min(rest.find('\0'), size_t{99})));
  } else {
    corrupted_lookups(data + 1, size - 1);
  }
  return 0;
}
