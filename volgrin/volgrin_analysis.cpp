// The analyses of one cut of a word (see volgrin_analysis.h): stems
// without paradigm give their form directly; stems with a paradigm give
// one analysis for each entry of their class that holds the ending.
#include <algorithm>
#include <cstring>

#include "volgrin/volgrin_analysis.h"

namespace {

constexpr int kForms[8] = {7, 8, 6, 26, 4, 1, 14, 113};
constexpr size_t kPart = 40;   // characters of an entry read after a "/"
constexpr size_t kMatched = 41;

bool comparative_class(int y) { return volgrin_in_list(y, {53, 56, 64, 67, 81, 140, 144, 146, 147, 168, 171}) != 0; }

// Pos, Form and Gram of a form code given directly; false for a code
// that names no form.
bool code_form(int c, VolgrinAnalysis* a) {
  if (c >= 1 && c <= 8) {
    a->Pos = 1, a->Form = static_cast<uint8_t>(c);
  } else if (c >= 9 && c <= 14) {
    a->Pos = 2, a->Form = static_cast<uint8_t>(c - 8);
  } else if (c >= 20 && c <= 45) {
    a->Pos = 3, a->Form = static_cast<uint8_t>(c - 19);
  } else if (c >= 46 && c <= 49) {
    a->Pos = 4, a->Form = static_cast<uint8_t>(c - 45);
  } else if (c == 50) {
    a->Pos = 5, a->Form = 1;
  } else if (c >= 60 && c <= 73) {
    a->Pos = 6, a->Form = static_cast<uint8_t>(c - 59);
  } else if (c >= 74 && c <= 81) {
    a->Pos = 7, a->Form = static_cast<uint8_t>(c + 31);
  } else if (c >= 82 && c <= 88) {
    a->Pos = 0, a->Form = static_cast<uint8_t>(c - 81);
  } else if (c == 100 || c == 101) {
    a->Pos = 1, a->Form = static_cast<uint8_t>(c - 99), a->Gram = 7;
  } else if (c >= 102 && c <= 105) {
    a->Pos = 1, a->Form = static_cast<uint8_t>(c - 98), a->Gram = 7;
  } else {
    return false;
  }
  return true;
}

void append(Canal* canal, const VolgrinAnalysis& analysis) {
  VolgrinWordInfo& info = canal->WordInfo[static_cast<size_t>(canal->CurWord)];
  if (info.NbAna >= VOLGRIN_ANALYSES) return;
  info.Ana[++info.NbAna] = analysis;
}

VolgrinAnalysis of_candidate(const Canal* canal, int k) {
  VolgrinAnalysis a;
  a.YoPos = canal->StemYo[k];
  a.BlockNo = canal->StemBlock[k];
  a.RecNo = canal->StemRec[k];
  return a;
}

// Step 1: the stems without paradigm, with the empty ending.
void direct_analyses(Canal* canal) {
  for (int k = 1; k <= canal->StemCount; ++k) {
    const uint8_t* d = canal->StemData[k];
    VolgrinAnalysis a = of_candidate(canal, k);
    if (d[0] == 0) {
      a.Pos = 8;
    } else if (d[0] == 3) {
      a.Pos = 9, a.Stress1 = d[1], a.Stress2 = d[2];
    } else if (d[0] == 4 && d[1] == 0) {
      a.Pos = 10, a.Stress1 = d[2], a.Stress2 = d[3];
    } else if ((d[0] == 4 && d[1] <= 253) || d[0] == 5) {
      a.Stress1 = d[2], a.Stress2 = d[3];
      if (!code_form(d[1], &a)) continue;
      if (d[0] == 5) a.Gram = d[4];
    } else {
      continue;
    }
    append(canal, a);
  }
}

// The entries of class y of a paradigm table matched against the ending.
struct Table {
  const uint8_t* bytes;
  size_t size;
  const int32_t* classes;
};

void match_class(Canal* canal, const Table& table, int y, int type, const char* ending, int line, int stress,
                 int stress2, int k) {
  if (table.bytes == nullptr || table.classes == nullptr || y < 1 || y > 255) return;
  const auto start = static_cast<size_t>(std::max(table.classes[y], 0));
  const size_t end = y < 255 ? static_cast<size_t>(std::max(table.classes[y + 1], 0)) : table.size;
  size_t offset = start;
  for (int e = 1; e <= kForms[type] && offset < std::min(end, table.size); ++e) {
    const size_t length = table.bytes[offset];
    if (offset + 1 + length > table.size) return;
    uint8_t matched[kMatched] = {};
    volgrin_match_entry(matched, table.bytes + offset, ending);
    if (matched[0] != 0) volgrin_add_analysis(canal, matched, type, line, stress, stress2, e, y, k);
    offset += 1 + length;
  }
}

Table nonverb_table(const Canal* canal) {
  const auto* bytes = canal->Globals == nullptr ? nullptr
                                                 : static_cast<const uint8_t*>(volgrin_table(canal, canal->Globals->NonVerbFlx));
  return {bytes, VOLGRIN_NON_VERB_BLOCK, canal->NonVerbClass};
}

Table verb_table(const Canal* canal) {
  const auto* bytes = canal->Globals == nullptr ? nullptr
                                                 : static_cast<const uint8_t*>(volgrin_table(canal, canal->Globals->VerbFlx));
  return {bytes, VOLGRIN_VERB_BLOCK, canal->VerbClass};
}

// Whether a verb ending of flag x applies to the stem's feature bits and
// aspect.
bool verb_pair_applies(int x, int features, int aspect) {
  const int h = x % 16;
  const int particle = (x >> 4) & 1;
  if (aspect % 3 != 2 && particle != aspect % 3) return false;
  return h == 0 || (h == 7 && aspect / 3 == 1) || (h <= 8 && ((features >> (h - 1)) & 1) != 0);
}

void verb_analyses(Canal* canal, int x, int y, int k) {
  const uint8_t* d = canal->StemData[k];
  for (const int cls : {d[1], d[2]}) {
    if (cls != y || !verb_pair_applies(x, d[3], d[4])) continue;
    const int type = y >= 1 && y <= 88 ? 6 : 7;
    char ending[sizeof canal->Ending];
    std::strcpy(ending, canal->Ending);
    size_t length = std::strlen(ending);
    if ((x & 16) != 0) length = length >= 2 ? length - 2 : 0;
    if (type == 7 && x % 16 == 8 && length >= 2 && std::memcmp(ending + length - 2, "\xE8\xA8", 2) == 0) length -= 2;
    ending[length] = '\0';
    match_class(canal, verb_table(canal), y, type, ending, d[7], d[5], d[6], k);
  }
}

void nonverb_analyses(Canal* canal, int y, int k) {
  const uint8_t* d = canal->StemData[k];
  const Table table = nonverb_table(canal);
  if (d[0] == 4 && d[1] >= 254) {
    if (d[1] - 253 == y) match_class(canal, table, y, 0, canal->Ending, d[4], d[2], d[3], k);
  } else if (d[0] == 6 && d[6] < 247) {
    if (y == d[1] || y == d[2] || y == d[3]) {
      const int type = comparative_class(y) ? 5 : (y >= 203 && y <= 231 ? 3 : 4);
      match_class(canal, table, y, type, canal->Ending, d[6], d[4], d[5], k);
    }
  } else if (d[0] == 6) {
    if (y == d[1] || y == d[2]) {
      const int type = y <= 2 || y > 99 ? 2 : 1;
      match_class(canal, table, y, type, canal->Ending, d[5], d[3], d[4], k);
    }
  }
}

// The stressed e of an ending is read yo in these classes and type lines.
bool yo_allowed(const Canal* canal, int type, int y, int line, int entry) {
  auto in_tab3 = [&]() {
    if (y < 3 || y > 202 || canal->CodeTab3.empty()) return false;
    const uint8_t* list = canal->CodeTab3.data() + static_cast<size_t>(y - 3) * VOLGRIN_TAB3_LIST;
    for (int i = 1; i <= std::min<int>(list[0], VOLGRIN_TAB3_LIST - 1); ++i) {
      if (list[i] == entry) return true;
    }
    return false;
  };
  switch (type) {
    case 0:
      return volgrin_in_list(y, {1, 2}) && volgrin_in_list(line, {1, 2});
    case 1:
      return volgrin_in_list(y, {7, 8, 15, 28, 31, 33, 34, 38, 39, 41, 45, 47, 54, 57, 58, 59, 71, 89, 95, 96}) &&
             volgrin_in_list(line, {2, 4, 5, 6, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19}) && in_tab3();
    case 2:
      return volgrin_in_list(y, {106, 128, 148, 159, 160}) &&
             volgrin_in_list(line, {2, 3, 5, 6, 7, 8, 9, 11, 12, 13, 15, 17, 18}) && in_tab3();
    case 6:
      return volgrin_in_list(y, {26, 27, 30, 32, 33, 34, 35, 37, 38, 39, 40, 41, 43, 44, 45, 46, 66, 67, 68, 77, 79, 80,
                                 83, 84, 87, 88}) &&
             volgrin_in_list(line, {1, 5, 6, 7, 8, 12});
    case 7:
      return volgrin_in_list(y, {93, 114, 115, 116, 117, 120, 122, 123, 124, 130, 132, 133, 134, 135, 136, 137, 142,
                                 143, 144}) &&
             volgrin_in_list(line, {1, 5, 7}) && ((entry >= 79 && entry <= 104) || (entry >= 109 && entry <= 112));
    default:
      return false;
  }
}

// The byte of the type cell that holds the form's character.
int type_byte(int type, int entry) {
  if (type == 3 || type == 5) return 1;
  if (type != 7) return entry;
  if (entry <= 26) return 1;
  if (entry <= 52) return 2;
  if (entry <= 78) return 3;
  if (entry <= 104) return 4;
  if (entry <= 108) return 5;
  if (entry <= 112) return 6;
  return 8;
}

int vowels_of(const char* text) {
  int count = 0;
  for (const char* c = text; *c != '\0'; ++c) count += volgrin_is_vowel(static_cast<uint8_t>(*c)) ? 1 : 0;
  return count;
}

// The position of the stem's last vowel (1-based; 0: none).
int last_vowel(const char* stem) {
  int last = 0;
  for (int i = 0; stem[i] != '\0'; ++i) {
    if (volgrin_is_vowel(static_cast<uint8_t>(stem[i]))) last = i + 1;
  }
  return last;
}

}  // namespace

void volgrin_build_analyses(Canal* canal, int n) {
  if (n == 0) direct_analyses(canal);
  const int pairs = canal->EndInfo[0] / 2;
  for (int p = 0; p < pairs; ++p) {
    const int x = canal->EndInfo[1 + 2 * p];
    const int y = canal->EndInfo[2 + 2 * p];
    for (int k = 1; k <= canal->StemCount; ++k) {
      const uint8_t* d = canal->StemData[k];
      if (d[0] == 7 && x != 0) {
        verb_analyses(canal, x, y, k);
      } else if ((d[0] == 4 || d[0] == 6) && x == 0) {
        nonverb_analyses(canal, y, k);
      }
    }
  }
}

void volgrin_match_entry(uint8_t* out, const uint8_t* entry, const char* ending) {
  out[0] = 0;
  const size_t count = entry[0];
  const auto* text = reinterpret_cast<const char*>(entry + 1);
  const void* bar = std::memchr(text, '/', std::min(count, kPart));
  if (bar != nullptr) {
    const auto before = static_cast<size_t>(static_cast<const char*>(bar) - text);
    uint8_t part[kMatched] = {static_cast<uint8_t>(before)};
    std::memcpy(part + 1, text, before);
    volgrin_match_entry(out, part, ending);
    if (out[0] != 0) return;
    const size_t after = std::min(count - before - 1, kPart);
    part[0] = static_cast<uint8_t>(after);
    std::memcpy(part + 1, text + before + 1, after);
    volgrin_match_entry(out, part, ending);
    return;
  }
  const size_t length = std::min(count, kPart);
  char plain[kMatched] = {};
  size_t n = 0;
  bool marked = false;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '<' && !marked) {
      marked = true;
      continue;
    }
    plain[n++] = text[i];
  }
  if (std::strcmp(plain, ending) == 0 && n != 0) {
    out[0] = static_cast<uint8_t>(length);
    std::memcpy(out + 1, text, length);
  } else if (ending[0] == '\0' && length == 1 && text[0] == '#') {
    out[0] = 1;
    out[1] = '#';
  }
}

void volgrin_add_analysis(Canal* canal, const uint8_t* matched, int type, int line, int stress, int stress2, int entry,
                          int cls, int candidate) {
  VolgrinAnalysis a = of_candidate(canal, candidate);
  const uint8_t* cell = volgrin_types_cell(canal, type, line, type_byte(type, entry));
  const int stem_length = static_cast<int>(std::strlen(canal->Stem));
  if (cell != nullptr && *cell == '+') {
    a.Stress1 = static_cast<uint8_t>(stress);
    if (type == 6 && (cls == 34 || cls == 35)) {
      const auto last = stem_length > 0 ? static_cast<uint8_t>(canal->Stem[stem_length - 1]) : 0;
      if ((last == 0xA5 || last == 0xF1) && (line == 5 || line == 12) && entry == 8) {
        a.YoPos = static_cast<uint8_t>(stem_length);
        canal->StemYo[candidate] = a.YoPos;
      } else {
        a.YoPos = 0;
      }
    }
  } else {
    // Stress from the ending: the last vowel up to the one after "<".
    int vowels = vowels_of(canal->Stem);
    a.YoPos = last_vowel(canal->Stem) == canal->StemYo[candidate] ? canal->StemYo[candidate] : 0;
    const bool empty = matched[0] == 1 && matched[1] == '#';
    int position = stem_length;
    bool after_mark = false;
    for (int i = 1; i <= matched[0] && !empty; ++i) {
      const auto c = static_cast<uint8_t>(matched[i]);
      if (c == '<') {
        after_mark = true;
        continue;
      }
      ++position;
      if (volgrin_is_vowel(c)) {
        ++vowels;
        const bool never = type == 6 && ((cls == 27 && (entry == 12 || entry == 13)) ||
                                         (volgrin_in_list(cls, {30, 32, 33}) && volgrin_in_list(entry, {1, 8, 11})));
        a.YoPos = c == 0xA5 && !never && yo_allowed(canal, type, cls, line, entry) ? static_cast<uint8_t>(position) : 0;
      }
      if (after_mark) break;
    }
    a.Stress1 = static_cast<uint8_t>(vowels);
  }
  a.Stress2 = static_cast<uint8_t>(stress2);
  a.Pos = static_cast<uint8_t>(type);
  a.Form = static_cast<uint8_t>(entry);
  if ((type == 1 || type == 2) && canal->StemData[candidate][6] >= 247) {
    a.Gram = static_cast<uint8_t>(canal->StemData[candidate][6] - 247);
  }
  append(canal, a);
}
