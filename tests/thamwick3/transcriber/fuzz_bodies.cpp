#include "tests/thamwick3/transcriber/fuzz_bodies.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "global/syc/sycdata.h"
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

// An image of an engine that loaded the authored rules, kept in the build
// folder: a process that maps it binds the rules at once, where parsing
// the rule file takes seconds (far more under the sanitizers). It is made
// again when the rule file is newer; it is written under a name of this
// process and renamed, so that processes started together do not meet a
// half-written image.
std::string authored_rules_image() {
  namespace fs = std::filesystem;
  const std::string rules = xsctest::authored_rules();
  const std::string image = std::string(KVX_BINARY_DIR) + "/tests/thamwick3/transcriber/fuzz_authored_rules.dat";
  std::error_code error;
  if (fs::exists(image, error) && fs::last_write_time(image, error) >= fs::last_write_time(rules, error) && !error) {
    return image;
  }
  const std::string part = image + "." + std::to_string(getpid());
  xsctest::RuleEngine builder(nullptr, part.c_str(), 16 << 20, 1 << 16);
  if (!builder.load(rules) || SycStaticDataSave(builder.engine(), part.c_str()) != 1) {
    fs::remove(part, error);
    return "";
  }
  fs::rename(part, image, error);
  return error ? "" : image;
}

// The engine of the authored rules: from the image when there is one that
// binds, otherwise from the rule file itself (an image that does not bind,
// made by an older build, is removed for the next process to make anew).
std::unique_ptr<xsctest::RuleEngine> authored_rules_engine() {
  const std::string image = authored_rules_image();
  if (!image.empty()) {
    auto engine = std::make_unique<xsctest::RuleEngine>(image.c_str(), nullptr, 0, 0);
    if (engine->load(xsctest::authored_rules())) return engine;
    std::error_code error;
    std::filesystem::remove(image, error);
  }
  auto engine = std::make_unique<xsctest::RuleEngine>();
  if (!engine->load(xsctest::authored_rules())) std::abort();
  return engine;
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
  static const std::unique_ptr<xsctest::RuleEngine> engine = authored_rules_engine();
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
