// dg2p_lexpack: packs the readable sources of the Dutch lexicons into one
// lexicon image (lowmarsh/dg2p/g2p_lexicon_image.h describes its layout).
//
// Sources (UTF-8; '#' starts a comment line; fields separated by " | "):
//   exceptions   "[N]" opens the rows of exception lexicon N (16, 17, 18,
//                19, 30, 31, 34, 61); a row is "word | entry", the entry's
//                fields joined by the lexicon's separator ('!' or '#');
//                "[N phonemes]" marks rows whose tier-0 field holds
//                phonemes: the packer brackets it (16 23 ... 23 16) as the
//                word lookup brackets a word it found, so that the letter
//                rules pass over it
//   words (W3)   "word | tier 0 | tier 2" (tier 2 may be left out)
//   parts        "word | classes | tier 0": with a tier-0 field the part
//                goes to W1, without one to W2
// Symbols are written as in the rule source (tools/g2p_rulec/g2p_rulec.h):
// letters in the Dutch DOS code page, \xNN for any byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LexRow {
  std::vector<uint8_t> word;
  std::vector<uint8_t> entry;  // the fields joined by the separator
};

struct LexSources {
  std::vector<LexRow> exceptions[8];  // in the image's section order
  std::vector<LexRow> w1;
  std::vector<LexRow> w2;
  std::vector<LexRow> w3;
};

// Parses the three sources into *out (rows added); false with "name:line:
// message" in *error.
bool lexpack_read_exceptions(const std::string& text, const std::string& name, LexSources* out, std::string* error);
bool lexpack_read_words(const std::string& text, const std::string& name, LexSources* out, std::string* error);
bool lexpack_read_parts(const std::string& text, const std::string& name, LexSources* out, std::string* error);

// Packs the sources; false with a message when a row does not fit its
// lexicon (length, symbol range, key codes, offset width).
bool lexpack_pack(const LexSources& sources, std::vector<uint8_t>* image, std::string* error);

// Adds the word rows of a seed (its W3) whose words no exception lexicon
// and no W3 row of *into holds: a seed never replaces the project's own
// rows. Returns the number added.
size_t lexpack_add_seed(const LexSources& seed, LexSources* into);

// The rows of each lexicon (E16 E17 E18 E19 E30 E31 E34 E61 W1 W2 W3), one
// line, for the packer's report.
std::string lexpack_counts(const LexSources& sources);

// The engine's symbols of a source text; false for a character without one.
bool lexpack_symbols(const std::string& text, std::vector<uint8_t>* out);
// Symbols in the sources' notation: printable ASCII as it is, every other
// byte as \xNN.
std::string lexpack_notation(const std::string& symbols);

// A whole file's bytes; false when it cannot be read.
bool lexpack_read_file(const char* path, std::string* text);
