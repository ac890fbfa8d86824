/*
 * Feeds arbitrary bytes to the abbreviation and exception loaders, then exercises whatever tables
 * they accept so that bad offsets and lengths are met during use as well as loading. The two file
 * targets write the bytes to a temporary file and load it into a fresh engine, while
 * FuzzStadTables() binds the bytes directly as tables. Words cut from the same input are then
 * expanded or looked up, and the results are dropped. HostileFiles() builds repeatable inputs from
 * a seed for runs without a fuzzer.
 */
#include "tests/front/abrev/front_fuzz.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>

#include "base/byteio.h"
#include "front/abrev/abrev_expand.h"
#include "front/abrev/abrev_table.h"
#include "front/except/exc_code.h"
#include "front/except/exc_dict.h"
#include "front/except/exc_load.h"
#include "global/syc/sycdata.h"
#include "global/syc/sykimpl.h"

namespace {

// A silent engine whose static data are heap blocks.
class QuietEngine {
 public:
  // m_engine is declared before m_ok and so is built first; the && skips the data initialisation
  // when there is no engine.
  QuietEngine() : m_ok(m_engine.get() != nullptr && SycStaticDataInit(m_engine.get(), nullptr, nullptr, 0, 0) == 1) {}
  SycProcess* get() { return m_engine.get(); }
  bool ok() const { return m_ok; }

 private:
  SycBareEngine m_engine{"fuzz"};
  bool m_ok;
};

// The bytes in a temporary file, removed with the object.
class TempFile {
 public:
  // When no file can be created the path stays empty, which the targets test before loading.
  TempFile(const uint8_t* data, size_t size) {
    char pattern[] = "/tmp/kvx_front_fuzz_XXXXXX";
    const int fd = ::mkstemp(pattern);
    if (fd < 0) return;
    m_path = pattern;
    size_t done = 0;
    // write() may take fewer bytes than asked, so the loop goes on from what is done; an error
    // leaves a shorter file, which is used as it is.
    while (done < size) {
      const ssize_t n = ::write(fd, data + done, size - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::close(fd);
  }
  ~TempFile() {
    if (!m_path.empty()) ::unlink(m_path.c_str());
  }
  // A copy would remove the same file a second time, or while the other object still names it.
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

// Satisfies the output interface of the expansion while keeping just a running size, not the text.
class NullWriter final : public AbrevWriter {
 public:
  void word(std::string_view text) override { m_bytes += text.size(); }
  void separator() override { ++m_bytes; }

 private:
  size_t m_bytes = 0;
};

// Fixed words and up to eight pieces of the bytes (cut at white space).
std::vector<std::string> probe_words(const uint8_t* data, size_t size) {
  std::vector<std::string> words = {"etc.", "M.Dupont", "--/-", "a.b.c.d.e.f", ".", "New York", "paris", "x"};
  std::string piece;
  for (size_t i = 0; i < size && words.size() < 16; ++i) {
    const char c = static_cast<char>(data[i]);
    // A piece that reaches ABREV_WORD_SIZE - 1 bytes is cut too, and the byte that comes next is
    // dropped as a blank would be.
    if (c == ' ' || c == '\t' || c == '\n' || c == '\0' || piece.size() == ABREV_WORD_SIZE - 1) {
      if (!piece.empty()) words.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  // The last piece has no blank after it to end it; the limit of 16 counts the eight fixed words.
  if (!piece.empty() && words.size() < 16) words.push_back(piece);
  return words;
}

void expand_all(const AbrevTable& table, const std::vector<std::string>& words) {
  NullWriter out;
  for (const std::string& w : words) {
    for (int32_t start : {ABREV_STATE_WORD, ABREV_STATE_STOP}) {
      for (bool after_number : {false, true}) {
        // abrev_expand() changes the state through the pointer, so each of the four runs per word
        // starts from a fresh copy.
        int32_t state = start;
        abrev_expand(table, w, ABREV_DEPTH_WORD, &state, out, after_number);
      }
    }
  }
}

void look_up_all(const ExcDictionary& dictionary, const std::vector<std::string>& words) {
  char out[64];
  for (const std::string& w : words) {
    for (int case_flag = 0; case_flag < 2; ++case_flag) {
      const char* code = exc_lookup(dictionary, w.c_str(), case_flag);
      // j runs through EXC_MAX_WORDS itself whatever the number of words in the entry, so parts
      // that the entry may not have are asked for too. A word that is not found skips the loop.
      for (int j = 0; code != nullptr && j <= EXC_MAX_WORDS; ++j) {
        exc_code_part(code, j, out, sizeof out);
        for (int language : {1, 2, 5}) exc_code_category(code, j, language, out, sizeof out);
      }
    }
  }
}

}  // namespace

int FuzzAbrevFile(const uint8_t* data, size_t size) {
  QuietEngine engine;
  const TempFile file(data, size);
  if (!engine.ok() || file.path().empty()) return 0;
  SycStad* stad = SycGetStad(engine.get(), SYC_STAD_EXEC, SYC_STAD_LOAD_NAMED, file.path().c_str(), nullptr);
  AbrevTable table;
  // The order matters: stad->handle is used for the binding after the load has succeeded. The
  // engine is declared first and therefore outlives the table that points into its data.
  if (stad != nullptr && SycLoadStad(abrev_load, engine.get(), SYC_STAD_EXEC, stad, 0) != 0 &&
      table.bind(SycStaticDataView(engine.get(), SYC_STAD_EXEC, stad), stad->handle)) {
    expand_all(table, probe_words(data, size));
  }
  return 0;
}

int FuzzExceptFile(const uint8_t* data, size_t size) {
  QuietEngine engine;
  const TempFile file(data, size);
  if (!engine.ok() || file.path().empty()) return 0;
  const std::vector<std::string> words = probe_words(data, size);
  SycStad* stad = SycGetStad(engine.get(), SYC_STAD_EXEC, SYC_STAD_LOAD_NAMED, file.path().c_str(), nullptr);
  ExcDictionary dictionary;
  if (stad != nullptr && SycLoadStad(exc_load, engine.get(), SYC_STAD_EXEC, stad, 0) != 0 &&
      dictionary.bind(SycStaticDataView(engine.get(), SYC_STAD_EXEC, stad), stad->handle)) {
    look_up_all(dictionary, words);
  }
  ExcHeapStore heap;
  int32_t header = 0;
  // The second pass builds the same file into a heap block; heap.base() and header are read after
  // exc_build() has succeeded, and the dictionary is bound anew to that block.
  if (exc_build(engine.get(), file.path().c_str(), heap, &header) != 0 &&
      dictionary.bind(SycStadView{heap.base(), 0}, header)) {
    look_up_all(dictionary, words);
  }
  return 0;
}

int FuzzStadTables(const uint8_t* data, size_t size) {
  // Both four-byte offsets must be present before they are read.
  if (size < 8) return 0;
  // The view covers the whole input, offsets included, so they count from its first byte: 08 00 00
  // 00 is little-endian 8, the byte just after the two offsets.
  const SycStadView view{data, size};
  const std::vector<std::string> words = probe_words(data + 8, size - 8);
  AbrevTable table;
  if (table.bind(view, kvx::get_le32(data))) expand_all(table, words);
  ExcDictionary dictionary;
  if (dictionary.bind(view, kvx::get_le32(data + 4))) look_up_all(dictionary, words);
  return 0;
}

std::vector<std::string> HostileFiles(unsigned seed, int count) {
  static const char* const kFragments[] = {
      "//cp1252", "//iso8859-6", "//cp1251", "//ISO8859-15", "// ibm850", "//cp1256", "//cp866", "//", "***",
      "etc.\tet cetera", "M.\tMonsieur", "km\tkilometres\tunit", "30", "x\t\tunit\t", "k+\tkilo +", "lonely", "\x7f\t\x7f", "\x7f", "+\t+", "x\t\t\t", "\\",
      "a \\", "New York : [n\"##y\"]", "a b c d e f : [a##b##c##d##e##f]", "w : [##########]", "z : <unclosed",
      "q : [unclosed", "k : /i", "k : /I <x>(A B C)", ":", "::::", "a:[]", "(((", "##", "x : [a] (", "x : <\xe0>",
      "New York : [x\"##y\"] (ADJ NOM)", "y : <a##b>", "A B C D E : [1##2##3##4##5] (a b c d e)", "\xff\xfe\t\xfd",
  };
  // Every choice draws from this one generator, so an added draw or fragment changes the files
  // that a given seed yields.
  std::mt19937 random(seed);
  std::vector<std::string> files;
  for (int f = 0; f < count; ++f) {
    std::string text;
    // Gives 0 to 23 lines, so an empty file is possible.
    const int lines = static_cast<int>(random() % 24);
    for (int l = 0; l < lines; ++l) {
      switch (random() % 8) {
        // One line in eight on average is a single letter repeated 300 to 2099 times.
        case 0: text += std::string(300 + random() % 1800, static_cast<char>('a' + random() % 26)); break;
        case 1:
          // Up to 39 bytes of any value, newlines and zeros included, so one such piece may itself
          // span several lines.
          for (int b = static_cast<int>(random() % 40); b > 0; --b) text += static_cast<char>(random() % 256);
          break;
        default: text += kFragments[random() % std::size(kFragments)]; break;
      }
      // About one line in ten gets no newline and runs into the next, or ends the file without
      // one.
      if (random() % 10 != 0) text += '\n';
    }
    files.push_back(text);
  }
  return files;
}
