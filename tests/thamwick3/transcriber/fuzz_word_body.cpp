// The body of the word transcription's fuzz target (fuzz_bodies.h).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/bench/temp_dir.h"
#include "tests/thamwick3/transcriber/fuzz_bodies.h"
#include "tests/thamwick3/transcriber/transcriber_fixture.h"

namespace {

constexpr size_t kMaxWord = 300;
constexpr size_t kGuard = 64;
constexpr char kGuardByte = '\x5a';

// The test lexicon built into a folder, loaded with the authored rules.
struct FuzzData {
  explicit FuzzData(const std::string& dir) : words(build(dir)) {}
  static std::string build(const std::string& dir) {
    lextest::build_into(xsctest::lexicon_source(), dir);
    std::filesystem::copy_file(xsctest::authored_rules(), dir + "/trans_rules");
    return dir;
  }
  xsctest::WordTranscriber words;
};

// The word of an input: control bytes become separators, NUL a letter.
std::string word_of(const uint8_t* data, size_t size) {
  std::string word(reinterpret_cast<const char*>(data), std::min(size, kMaxWord));
  for (char& c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) c = 'a';
    else if (byte < 0x20) c = byte % 2 == 0 ? '-' : '\'';
  }
  return word;
}

}  // namespace

int FuzzTranscribeWord(const uint8_t* data, size_t size) {
  // The folder is removed at exit; the loaded data are never taken down
  // (nothing orders their end against the other statics').
  static const kvx::test::TempDir folder;
  static FuzzData* fuzz = [] {
    auto* made = new FuzzData(folder.path().string());
    if (!made->words.ready()) std::abort();
    return made;
  }();
  if (size < 3) return 0;
  static const char* const kTags[] = {nullptr, "NN", "VBD", "NN|POS"};
  const int dialect = data[0] % 2 == 0 ? LEXICON_BRITISH : LEXICON_AMERICAN;
  const char* tag = kTags[(data[0] / 2) % 4];
  const size_t capacity = data[1] < 128 ? data[1] % 48 : 1023;
  const std::string word = word_of(data + 2, size - 2);
  std::vector<char> buffer(capacity + 1 + kGuard, kGuardByte);
  char* out = buffer.data();
  char* end = out + capacity;
  const char* done = transcribe_word(fuzz->words.engine(), fuzz->words.task(), word.c_str(), nullptr, tag, dialect,
                                     false, out, end);
  if (done != nullptr && (done < out || done > end || *done != '\0' || std::strlen(out) != size_t(done - out))) {
    std::abort();
  }
  for (size_t i = 1; i <= kGuard; ++i) {
    if (end[i] != kGuardByte) std::abort();
  }
  return 0;
}
