#include "tests/thamwick3/transcriber/fuzz_bodies.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/bench/temp_dir.h"
#include "tests/thamwick3/transcriber/rules_fixture.h"

namespace {

constexpr size_t kMaxToken = 2048;
constexpr size_t kOutput = 1024;
constexpr size_t kGuard = 64;
constexpr char kGuardByte = '\x5a';

// A folder of this process for the rule files written from inputs; it is
// removed at exit.
const std::string& scratch_folder() {
  static const kvx::test::TempDir folder;
  static const std::string path = folder.path().string();
  return path;
}

// Checks a text written at out, bounded by out_end, that ends at end.
void check_output(const char* out, const char* out_end, const char* end, const char* guard) {
  if (end < out || end > out_end || *end != '\0' || std::strlen(out) != static_cast<size_t>(end - out)) std::abort();
  for (size_t i = 0; i < kGuard; ++i) {
    if (guard[i] != kGuardByte) std::abort();
  }
}

// Transcribes a word into an output with a guard behind its end.
void transcribe_guarded(xsctest::RuleEngine& engine, const char* word, size_t capacity) {
  std::vector<char> buffer(capacity + 1 + kGuard, kGuardByte);
  char* out = buffer.data();
  char* out_end = out + capacity;
  const char* end = phoneme_transcribe_word(engine.engine(), engine.context(), word, "NN", out, out_end);
  check_output(out, out_end, end, out_end + 1);
}

}  // namespace

int FuzzRuleFile(const uint8_t* data, size_t size) {
  const std::string path = scratch_folder() + "/rules";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  xsctest::RuleEngine engine;
  if (engine.load(path)) {
    for (const char* word : {" abc ", " the ", " x-y'z ", " a ", " zzzzzzzzzzzzzzzzzzzz ", " \x80\x01 "}) {
      for (size_t capacity : {size_t{0}, size_t{5}, kOutput - 1}) transcribe_guarded(engine, word, capacity);
    }
    exsc_unload_rules(XSC_RULES_SEGMENT, engine.stad(), engine.engine());
  }
  return 0;
}

int FuzzSpellToken(const uint8_t* data, size_t size) {
  static xsctest::RuleEngine* engine = [] {
    auto* e = new xsctest::RuleEngine;
    if (!e->load(xsctest::authored_rules())) std::abort();
    return e;
  }();
  if (size < 2) return 0;
  static const char* const kComments[] = {nullptr, "_CONSONANTS_", "_INITIALS_", "_ALPHANUM_", "_UC_", "_WORD_"};
  static const char* const kTags[] = {nullptr, "NN", "VBP", "CD|POS"};
  const uint8_t choice = data[0];
  const char* comment = kComments[choice % 6];
  const int country = (choice / 6) % 2 == 0 ? 826 : 850;
  const char* tag = kTags[(choice / 12) % 4];
  const size_t capacity = data[1] < 200 ? data[1] : kOutput - 1;
  const std::string token(reinterpret_cast<const char*>(data + 2), std::min(size - 2, kMaxToken));
  std::vector<char> buffer(capacity + 1 + kGuard, kGuardByte);
  char* out = buffer.data();
  char* out_end = out + capacity;
  const char* end = exsc_spell_token(engine->engine(), engine->context(), token.c_str(), comment, tag, country, out,
                                     out_end);
  check_output(out, out_end, end, out_end + 1);
  return 0;
}
