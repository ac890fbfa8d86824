// The lexicons of the French analysis in their readable form: the word
// lexicon (sen2), the proper names (sen3) and the idioms (sen1), with the
// tables of the glofic file that find their entries (JumpTbl, JumpNP,
// InitialTable).
//
//   [lexicon] [names]  word phonemes category
//   [idioms]           first continuation phonemes category
//                      (continuation: the following words joined by "+",
//                      "_" when the first word alone is the idiom)
//
// Words are code page 437 (ç at 0x80); phonemes in the pre-processor's
// notation ("_" for none). The rows need not be sorted: the builder sorts
// the keys (bytewise, a key that begins another first) and refuses a key
// given twice; the idioms of one first word keep their order (the first
// that matches wins: the first word alone goes last). Table set n takes
// the keys without their accents (the first of two keys that meet stays).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class RdmLexiconKind { words, names, idioms };

class RdmLexicons {
 public:
  bool row(RdmLexiconKind kind, int line, const std::vector<std::string>& fields, std::string* what);
  // Builds the three files and the three glofic blocks (offsets of the
  // word and name entries, the idiom index); false with what and line.
  bool finish(char set, std::vector<uint8_t>* sen1, std::vector<uint8_t>* sen2, std::vector<uint8_t>* sen3,
              std::vector<uint8_t>* jump, std::vector<uint8_t>* jumpNp, std::vector<uint8_t>* initial,
              std::string* what, int* line) const;

 private:
  struct Entry {
    std::string key;
    std::string continuation;
    std::string phonemes;
    int category;
    int line;
  };
  std::vector<Entry> m_entries[3];
};

// A code page 437 word without its accents (table set n's keys).
std::string rdm_unaccented(const std::string& word);
