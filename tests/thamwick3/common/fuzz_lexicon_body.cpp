/*
 * Replaces one of the four lexicon files with fuzzed bytes, loads the folder and looks words up in
 * it. The good lexicon is built on the first non-empty input, and its file contents stay in memory
 * for later runs. The first input byte picks the file and the rest becomes its contents. A set
 * that loads is checked, then each kept word and one unknown phrase are looked up in it.
 */
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/thamwick3/common/fuzz_bodies.h"
#include "tests/thamwick3/common/lexicon_fixture.h"

namespace {

// The test lexicon, built once per process into a folder of its own.
struct Base {
  Base() {
    lexbuild::LexiconFiles files;
    std::vector<lexbuild::SourceEntry> entries;
    std::vector<lexbuild::LeftOut> left_out;
    std::string error;
    lexbuild::read_source(lextest::test_source(), &entries, &left_out, &error);
    files = lexbuild::build(entries, &kept, &left_out);
    lexbuild::write_files(files, folder.path().string(), &error);
    for (const char* name : names) {
      std::ifstream in(folder.file(name), std::ios::binary);
      contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  kvx::test::TempDir folder;
  std::vector<lexbuild::SourceEntry> kept;
  std::vector<std::string> contents;
  // These initialisers run before the constructor's body, which already loops over the names.
  const char* names[4] = {lexbuild::kRangeFile, lexbuild::kTotalFile, lexbuild::kBlocksFile, lexbuild::kOffsetsFile};
};

Base& base() {
  static Base b;
  return b;
}

}  // namespace

int FuzzLexiconFiles(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Base& b = base();
  // A first byte of 6 gives 6 % 4 = 2, the blocks file.
  const size_t chosen = data[0] % 4;
  // All four files are written again, because the run before left a replaced one in the same
  // folder.
  for (size_t i = 0; i < 4; ++i) {
    std::ofstream out(b.folder.file(b.names[i]), std::ios::binary | std::ios::trunc);
    if (i == chosen) {
      out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    } else {
      out << b.contents[i];
    }
  }
  lextest::LoadedLexicon lexicon(b.folder.path().string());
  if (!lexicon.loaded()) return 0;
  lexicon_check(lexicon.engine(), lexicon.data());
  PronEntry entry{};
  for (const lexbuild::SourceEntry& word : b.kept) {
    lexicon.lookup(word.key, &entry);
    pron_entry_tags(&entry);
    pron_entry_get(&entry, "NN", LEXICON_AMERICAN);
  }
  lexicon.lookup("unknown words", &entry);
  return 0;
}
