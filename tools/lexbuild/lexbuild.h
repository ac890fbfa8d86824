// The lexicon builder: turns a readable source, one line per word
//   word<TAB>value text        e.g.  cats<TAB>/NNS k a t s *
// into the four files of the compressed English lexicon, and checks every
// word it keeps by looking it up again through the engine's lookup.
//
// Words are written lower-case in code page 437 (the source is code page
// 1252). Words the lexicon cannot hold are left out and listed with their
// reason: their key would code to fewer than 3 or more than 20 bytes, their
// entry or value text would not fit, their value text does not read back,
// or their key collides with an earlier word's.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "thamwick3/common/arith.h"

namespace lexbuild {

struct SourceEntry {
  std::string word;   // as in the source
  std::string key;    // lower-case, code page 437
  std::string value;  // the value text
  int line = 0;
};

struct LeftOut {
  std::string word;
  std::string reason;
};

// The four files' contents.
struct LexiconFiles {
  std::vector<uint8_t> range;     // lexicon_range.all
  ArithModel model{};             // total.all
  std::vector<int32_t> blocks;    // adr_fin_groupe.all: blocks per key length 0..n
  std::vector<int32_t> offsets;   // offset_fin_grp.all
};

inline constexpr const char* kRangeFile = "lexicon_range.all";
inline constexpr const char* kTotalFile = "total.all";
inline constexpr const char* kBlocksFile = "adr_fin_groupe.all";
inline constexpr const char* kOffsetsFile = "offset_fin_grp.all";
inline constexpr const char* kLeftOutFile = "lexicon_left_out.txt";

// Reads the source: entries in file order; lines that cannot be used go to
// left_out. Blank lines and lines starting with "#" are skipped. false (with
// error) when the file cannot be read.
bool read_source(const std::string& path, std::vector<SourceEntry>* entries, std::vector<LeftOut>* left_out,
                 std::string* error);
// The key of a word: lower-cased, converted to code page 437; false when a
// character has no code page 437 form.
bool key_text(const std::string& word, std::string* key);
// The value symbols of a value text; false when a token names no symbol.
bool value_symbols(const std::string& value, std::string* symbols);

// The coder model for the keys: byte counts with a floor of 1, an end
// symbol's count chosen so that the most keys code to 3..20 bytes, scale
// below 16384.
ArithModel choose_model(const std::vector<std::string>& keys);

// Builds the files from the entries; entries that cannot be held move to
// left_out, kept receives those that can.
LexiconFiles build(const std::vector<SourceEntry>& entries, std::vector<SourceEntry>* kept,
                   std::vector<LeftOut>* left_out);
// Writes the four files into dir; false (with error) on failure.
bool write_files(const LexiconFiles& files, const std::string& dir, std::string* error);
bool write_left_out(const std::vector<LeftOut>& left_out, const std::string& dir, std::string* error);

// Loads the files of dir through the engine's loaders and looks every kept
// word up again: each must be found with its value text and entry. The
// failures, one line each.
std::vector<std::string> verify(const std::string& dir, const std::vector<SourceEntry>& kept);

// Writes the Huffman table source file counted over the kept words' keys
// and serialised entries.
void write_huffman_tables(FILE* file, const std::vector<SourceEntry>& kept);

}  // namespace lexbuild

// Writes "Fatal error: " and the message to standard output and ends the
// process with status -1 (the tools' last resort).
[[noreturn]] void fatal_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
