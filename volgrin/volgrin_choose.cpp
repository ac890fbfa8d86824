// The choice of one analysis per word and its stress and yo written into
// the word; the transfer lists; the stress of unknown words; the
// accessors of the words for numbers (see volgrin_analysis.h).
#include <algorithm>
#include <cstring>

#include "volgrin/volgrin_analysis.h"
#include "volgrin/volgrin_strings.h"

namespace {

constexpr size_t kDictBlock = VOLGRIN_DICT_RECORDS;

const uint8_t* word_stress(const Canal* canal, int word) { return canal->WordStress.data() + static_cast<size_t>(word) * 3; }

bool manual_stress(const Canal* canal, int word) {
  const uint8_t* s = word_stress(canal, word);
  return s[0] != 0 || s[1] != 0 || s[2] != 0;
}

// The word without its stress marks.
void unmarked(const char* word, char* out, size_t size) {
  size_t n = 0;
  for (const char* c = word; *c != '\0' && n + 1 < size; ++c) {
    if (*c != '<' && *c != '>') out[n++] = *c;
  }
  out[n] = '\0';
}

// A word of the text against a word of the lists: its first letter may be
// a capital where the list has the small letter.
bool same_word(const char* text, const char* list) {
  char first[2] = {text[0], '\0'};
  volgrin_lower(first);
  return text[0] != '\0' && first[0] == list[0] && std::strcmp(text + 1, list + 1) == 0;
}

const char* transfer_string(const uint8_t* list, int i, int which) {
  return reinterpret_cast<const char*>(list + static_cast<size_t>(i) * VOLGRIN_TRANSFER_RECORD +
                                       static_cast<size_t>(which) * VOLGRIN_TRANSFER_STRING);
}

void replace_word(Canal* canal, int word, const char* text) {
  char* slot = volgrin_word(canal, word);
  std::strncpy(slot, text, VOLGRIN_WORD - 1);
  slot[VOLGRIN_WORD - 1] = '\0';
}

// The stem text of the analysis's s.dat record over the first letters of
// the word (capitals of names come back; a yo of the record is left to
// YoPos).
void copy_written_stem(const Canal* canal, const VolgrinAnalysis& a, char* word) {
  if (canal->DictS == nullptr || canal->Globals == nullptr ||
      a.BlockNo >= volgrin_dict_searched_blocks(canal->Globals->DictSBytes)) {
    return;
  }
  const uint8_t* block = canal->DictS + static_cast<size_t>(a.BlockNo) * kDictBlock;
  const size_t at = static_cast<size_t>(a.RecNo) * 2;
  if (a.RecNo < 0 || at + 1 >= kDictBlock) return;
  const size_t offset = static_cast<size_t>(block[at]) | static_cast<size_t>(block[at + 1]) << 8;
  if (offset + 2 > kDictBlock - 1) return;
  const size_t n = block[offset + 1];
  if (offset + 2 + n > kDictBlock) return;
  const size_t length = std::strlen(word);
  for (size_t i = 0; i < n && i < length; ++i) {
    const char c = static_cast<char>(block[offset + 2 + i]);
    if (c != '\xF1' && c != '\xF0') word[i] = c;
  }
}

// "<" after vowel number stress1 and ">" after vowel number stress2
// (both after one vowel: "><"); a mark the word slot cannot take is left
// out.
void mark_stress(char* word, int stress1, int stress2) {
  int vowels = 0;
  for (const char* c = word; *c != '\0'; ++c) vowels += volgrin_is_vowel(static_cast<uint8_t>(*c)) ? 1 : 0;
  for (int i = static_cast<int>(std::strlen(word)) - 1; i >= 0 && vowels > 0; --i) {
    if (!volgrin_is_vowel(static_cast<uint8_t>(word[i]))) continue;
    if (vowels == stress1) volgrin_insert_char('<', word, i + 1, VOLGRIN_WORD);
    if (vowels == stress2) volgrin_insert_char('>', word, i + 1, VOLGRIN_WORD);
    --vowels;
  }
}

void apply_analysis(Canal* canal, int w) {
  const VolgrinWordInfo& info = canal->WordInfo[static_cast<size_t>(w)];
  int best = 1;
  for (int a = 2; a <= info.NbAna; ++a) {
    if (info.Ana[a].Score > info.Ana[best].Score) best = a;
  }
  const VolgrinAnalysis& chosen = info.Ana[best];
  char* word = volgrin_word(canal, w);
  copy_written_stem(canal, chosen, word);
  if (chosen.YoPos != 0 && chosen.YoPos <= std::strlen(word)) {
    char& letter = word[chosen.YoPos - 1];
    if (letter == '\x85') letter = '\xF0';
    if (letter == '\xA5') letter = '\xF1';
  }
  mark_stress(word, chosen.Stress1, chosen.Stress2);
}

const uint8_t* digit_entry(const Canal* canal, int32_t table, size_t size, long index) {
  if (table == 0 || index < 0 || static_cast<size_t>(index + 1) * VOLGRIN_DIGIT_ENTRY > size) return nullptr;
  const auto* block = static_cast<const uint8_t*>(volgrin_table(canal, table));
  return block == nullptr ? nullptr : block + static_cast<size_t>(index) * VOLGRIN_DIGIT_ENTRY;
}

}  // namespace

bool volgrin_is_vowel(uint8_t c) {
  // A E Yo I O U Y E Yu Ya and their small letters.
  static const uint8_t kVowels[] = {0x80, 0x85, 0xF0, 0x88, 0x8E, 0x93, 0x9B, 0x9D, 0x9E, 0x9F,
                                    0xA0, 0xA5, 0xF1, 0xA8, 0xAE, 0xE3, 0xEB, 0xED, 0xEE, 0xEF};
  return c != 0 && std::find(std::begin(kVowels), std::end(kVowels), c) != std::end(kVowels);
}

char* volgrin_word(Canal* canal, int word) { return canal->Words[static_cast<size_t>(word)].data(); }
const char* volgrin_word(const Canal* canal, int word) { return canal->Words[static_cast<size_t>(word)].data(); }

int volgrin_in_list(int value, std::initializer_list<int> list) {
  return std::find(list.begin(), list.end(), value) != list.end() ? 1 : 0;
}

int volgrin_is_ambiguous(const Canal* canal, int word) {
  const VolgrinWordInfo& info = canal->WordInfo[static_cast<size_t>(word)];
  for (int a = 2; a <= info.NbAna; ++a) {
    const VolgrinAnalysis& x = info.Ana[a];
    const VolgrinAnalysis& first = info.Ana[1];
    if (x.YoPos != first.YoPos || x.Stress1 != first.Stress1 || x.Stress2 != first.Stress2) return 1;
  }
  return 0;
}

void volgrin_choose(Canal* canal) {
  const int count = std::clamp(canal->WordCount, 0, VOLGRIN_MAX_WORDS);
  for (int w = 1; w <= count; ++w) {
    VolgrinWordInfo& info = canal->WordInfo[static_cast<size_t>(w)];
    for (int a = 1; a <= info.NbAna; ++a) info.Ana[a].Score = 0;
  }
  for (int w = 1; w <= count; ++w) {
    canal->CurWord = w;
    VolgrinWordInfo& info = canal->WordInfo[static_cast<size_t>(w)];
    if (volgrin_is_ambiguous(canal, w)) {
      volgrin_score_word(canal, w);
    } else {
      for (int a = 1; a <= info.NbAna; ++a) info.Ana[a].Score = 1;
    }
  }
  for (int w = 1; w <= count; ++w) {
    canal->CurWord = w;
    const char first = volgrin_word(canal, w)[0];
    if (first >= '0' && first <= '9') continue;
    if (volgrin_transfer(canal)) {
      w = canal->CurWord;
      continue;
    }
    if (canal->WordInfo[static_cast<size_t>(w)].NbAna > 0) apply_analysis(canal, w);
  }
}

int volgrin_transfer(Canal* canal) {
  const int w = canal->CurWord;
  if (canal->TransferA == nullptr || canal->TransferB == nullptr || canal->Globals == nullptr ||
      manual_stress(canal, w)) {
    return 0;
  }
  char word[VOLGRIN_WORD];
  unmarked(volgrin_word(canal, w), word, sizeof word);
  const int pairs = canal->Globals->TransferCount;
  for (int i = 1; i <= pairs; ++i) {
    if (!same_word(word, transfer_string(canal->TransferA, i, 0))) continue;
    if (transfer_string(canal->TransferB, i, 0)[0] == '\0') {
      replace_word(canal, w, transfer_string(canal->TransferA, i, 1));
      return 1;
    }
    if (w >= canal->WordCount || std::strcmp(canal->WordInfo[static_cast<size_t>(w)].Punct, " ") != 0 ||
        manual_stress(canal, w + 1)) {
      return 0;
    }
    char next[VOLGRIN_WORD];
    unmarked(volgrin_word(canal, w + 1), next, sizeof next);
    for (int j = i; j <= pairs && same_word(word, transfer_string(canal->TransferA, j, 0)); ++j) {
      if (!same_word(next, transfer_string(canal->TransferB, j, 0))) continue;
      replace_word(canal, w, transfer_string(canal->TransferA, j, 1));
      replace_word(canal, w + 1, transfer_string(canal->TransferB, j, 1));
      canal->CurWord = w + 1;
      return 1;
    }
    return 0;
  }
  return 0;
}

void volgrin_unknown_stress(Canal* canal, int word) {
  char* text = volgrin_word(canal, word);
  int vowels = 0;
  for (const char* c = text; *c != '\0'; ++c) vowels += volgrin_is_vowel(static_cast<uint8_t>(*c)) ? 1 : 0;
  if (vowels == 0) return;
  const int target = (vowels - 1) / 2 + 1;
  int seen = 0;
  for (int i = 0; text[i] != '\0'; ++i) {
    if (volgrin_is_vowel(static_cast<uint8_t>(text[i])) && ++seen == target) {
      volgrin_insert_char('<', text, i + 1, VOLGRIN_WORD);
      return;
    }
  }
}

const char* volgrin_digit1(const Canal* canal, char digit, int form, int place) {
  const VolgrinGlobals* globals = canal->Globals;
  if (globals == nullptr || form < 0 || form >= VOLGRIN_DIGIT_FORMS || place < 0 || place >= VOLGRIN_DIGIT_PLACES) {
    return nullptr;
  }
  const long index = (static_cast<long>(digit - '0') * 15 + form) * 9 + place;
  return reinterpret_cast<const char*>(digit_entry(canal, globals->Digit1, VOLGRIN_DIGIT_BLOCK, index));
}

const char* volgrin_digit4(const Canal* canal, int row, int form) {
  const VolgrinGlobals* globals = canal->Globals;
  if (globals == nullptr || form < 0 || form >= VOLGRIN_DIGIT_FORMS) return nullptr;
  return reinterpret_cast<const char*>(digit_entry(canal, globals->Digit4, VOLGRIN_DIGIT4_BLOCK, row * 15L + form));
}

const char* volgrin_digit2(const Canal* canal, char digit, int form) {
  const VolgrinGlobals* globals = canal->Globals;
  if (globals == nullptr || form < 0 || form >= VOLGRIN_DIGIT_FORMS) return nullptr;
  return reinterpret_cast<const char*>(
      digit_entry(canal, globals->Digit2, VOLGRIN_DIGIT_BLOCK, static_cast<long>(digit - '0') * 15 + form));
}

const char* volgrin_digit3(const Canal* canal, char digit, int form) {
  const VolgrinGlobals* globals = canal->Globals;
  if (globals == nullptr || form < 0 || form >= VOLGRIN_DIGIT_FORMS) return nullptr;
  return reinterpret_cast<const char*>(
      digit_entry(canal, globals->Digit3, VOLGRIN_DIGIT_BLOCK, static_cast<long>(digit - '0') * 15 + form));
}
