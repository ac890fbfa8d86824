// The letter tables of a sentence: for every word one record per letter
// with its phonetic class, its stress marks and its distance in syllables
// from the stressed vowel; and the letter reader that walks a word letter
// by letter, its stress marks counted.
#include <cstring>
#include <new>

#include "volgrin/volgrin_analysis.h"
#include "volgrin/volgrin_stages.h"
#include "volgrin/volgrin_strings.h"

namespace {

// Turns the words of a sentence into per-letter records. volgrin_build_abz strips each word to
// letters and marks, allocates its records and has volgrin_build_letters fill them. That method
// pulls letters from the reader, whose position and current letter live in the Canal, so a channel
// can run one walk at a time and must reset the reader first. set_distances comes last because it
// needs the marks of the whole word.
constexpr uint8_t kEnd = 0x01;
constexpr uint8_t kStressed = 0x08;
constexpr uint8_t kVowelProp = 0x02;
constexpr uint8_t kConsonantProp = 0x04;

// strchr also matches the terminating zero, so without the first test a zero byte would belong to
// every set.
bool in_set(uint8_t c, const char* set) { return c != 0 && std::strchr(set, static_cast<char>(c)) != nullptr; }

// Capitals: Ч Щ Й; Б Д Г В Ж З Й; П Т К С Ф Ш Ч Щ Х Ц; Н М Р Л.
constexpr const char* kSoftLetters = "\x97\x99\x89";
constexpr const char* kVoiced = "\x81\x84\x83\x82\x86\x87\x89";
constexpr const char* kVoiceless = "\x8F\x92\x8A\x91\x94\x98\x97\x99\x95\x96";
constexpr const char* kSonorants = "\x8D\x8C\x90\x8B";

// Measures each vowel from the last marked one, whether the mark is primary or secondary. The
// first pass counts from the latest mark met so far, and the second rewrites the vowels before the
// last mark. Three vowels with the mark on the second get -1, 0 and 1. Without a mark nothing is
// written.
void set_distances(VolgrinWordLetters& entry) {
  int v = 0;
  int reference = -1;
  int reference_letter = -1;
  for (int i = 0; i < entry.Count; ++i) {
    VolgrinLetter& l = entry.W[static_cast<size_t>(i)];
    if ((l.Flags & VOLGRIN_L_VOWEL) == 0) continue;
    if ((l.Flags & VOLGRIN_L_STRESS) != 0 || (l.Secondary & 1) != 0) {
      reference = v;
      reference_letter = i;
    }
    if (reference >= 0) l.Distance = static_cast<int8_t>(v - reference);
    ++v;
  }
  if (reference < 0) return;
  v = 0;
  for (int i = 0; i < reference_letter; ++i) {
    VolgrinLetter& l = entry.W[static_cast<size_t>(i)];
    if ((l.Flags & VOLGRIN_L_VOWEL) == 0) continue;
    l.Distance = static_cast<int8_t>(v - reference);
    ++v;
  }
}

}  // namespace

int volgrin_case_class(uint8_t c) {
  if ((c >= 0x80 && c <= 0x9F && c != volgrin_cp::kHardCap) || c == volgrin_cp::kYoCap) return 2;
  // The small cp866 letters lie in two runs with the box-drawing characters between them, so a
  // single range would not do.
  if ((c >= 0xA0 && c <= 0xAF) || (c >= 0xE0 && c <= 0xEF) || c == volgrin_cp::kYo) return 1;
  return 0;
}

int volgrin_letters_only(char* out, const char* word) {
  int n = 0;
  // Stops at VOLGRIN_WORD - 1 characters to leave room for the zero; out must hold VOLGRIN_WORD
  // bytes.
  for (const char* c = word; *c != '\0' && n < static_cast<int>(VOLGRIN_WORD) - 1; ++c) {
    const auto u = static_cast<uint8_t>(*c);
    if ((volgrin_case_class(u) != 0 && u != volgrin_cp::kHardCap) || u == '<' || u == '>') out[n++] = *c;
  }
  out[n] = '\0';
  return n;
}

void volgrin_reader_reset(Canal* canal, const char* text) {
  canal->ReadText = text;
  canal->ReadPos = 0;
  canal->ReadLt = 0;
  canal->ReadGt = 0;
  canal->ReadBuf[0] = '\0';
}

void volgrin_reader_next(Canal* canal) {
  const char* text = canal->ReadText;
  canal->ReadProps = 0;
  // The marks are counted per letter: a secondary mark stays on its own
  // vowel.
  canal->ReadLt = 0;
  canal->ReadGt = 0;
  // The position stays on the zero, so further calls keep reporting the end.
  if (text == nullptr || text[canal->ReadPos] == '\0') {
    canal->ReadBuf[0] = '\0';
    canal->ReadProps = kEnd;
    canal->ReadKind = 1;
    return;
  }
  auto c = static_cast<uint8_t>(text[canal->ReadPos++]);
  while (text[canal->ReadPos] == '<' || text[canal->ReadPos] == '>') {
    canal->ReadProps |= kStressed;
    ++(text[canal->ReadPos] == '<' ? canal->ReadLt : canal->ReadGt);
    ++canal->ReadPos;
  }
  if (c == volgrin_cp::kSoft || c == volgrin_cp::kSoftCap) {
    canal->ReadKind = 2;
  } else if (c == volgrin_cp::kHard) {
    canal->ReadKind = 8;
  } else {
    canal->ReadKind = volgrin_case_class(c) == 2 ? 4 : 0;
    c = volgrin_upper_char(c);
  }
  canal->ReadBuf[0] = static_cast<char>(c);
  canal->ReadBuf[1] = '\0';
  canal->ReadProps |= volgrin_is_vowel(c) ? kVowelProp : kConsonantProp;
}

void volgrin_build_letters(Canal* canal, int word, const char* filtered) {
  VolgrinWordLetters& entry = canal->Abz[static_cast<size_t>(word)];
  volgrin_reader_reset(canal, filtered);
  int i = 0;
  int last = 0;
  for (volgrin_reader_next(canal); (canal->ReadProps & kEnd) == 0 && i < static_cast<int>(entry.W.size());
       volgrin_reader_next(canal)) {
    VolgrinLetter& l = entry.W[static_cast<size_t>(i)];
    const auto c = static_cast<uint8_t>(canal->ReadBuf[0]);
    l.Letter = c;
    l.Kind = canal->ReadKind;
    l.WordIndex = word;
    l.LetterIndex = i;
    if ((canal->ReadProps & kStressed) != 0) {
      if (canal->ReadLt != 0) {
        l.Flags |= VOLGRIN_L_STRESS;
        // The low four bits hold the < count and the next four the > count: one of each gives
        // 0x11. Counts of several vowels are ORed, not added.
        entry.Stress |= static_cast<uint32_t>(canal->ReadLt & 15);
      }
      if (canal->ReadGt != 0) {
        l.Secondary |= 1;
        entry.Stress |= static_cast<uint32_t>(canal->ReadGt & 15) << 4;
      }
    }
    l.Flags |= (canal->ReadProps & kVowelProp) != 0 ? VOLGRIN_L_VOWEL : VOLGRIN_L_CONSONANT;
    if (in_set(c, kSoftLetters)) l.Flags |= VOLGRIN_L_SOFT;
    if (in_set(c, kVoiceless)) l.Flags |= VOLGRIN_L_VOICELESS;
    if (in_set(c, kVoiced)) l.Flags |= VOLGRIN_L_VOICED;
    if (in_set(c, kSonorants)) l.Flags |= VOLGRIN_L_SONORANT;
    // A soft sign keeps its own record, but it softens the letter before it and does not move
    // last. In a four-letter word ending in a soft sign, record 2 gets both the SOFT and the LAST
    // flag.
    if (canal->ReadKind == 2 && i > 0) {
      entry.W[static_cast<size_t>(i - 1)].Flags |= VOLGRIN_L_SOFT;
    } else {
      last = i;
    }
    ++i;
  }
  entry.Count = static_cast<uint8_t>(i);
  if (i > 0) entry.W[static_cast<size_t>(last)].Flags |= VOLGRIN_L_LAST;
  set_distances(entry);
}

void volgrin_build_abz(Canal* canal) {
  volgrin_free_abz(canal);
  canal->Abz.resize(static_cast<size_t>(canal->WordCount) + 1);
  canal->AbzCount = canal->WordCount;
  for (int w = 1; w <= canal->WordCount; ++w) {
    char filtered[VOLGRIN_WORD];
    const int n = volgrin_letters_only(filtered, volgrin_word(canal, w));
    try {
      // n counts the marks too, so it is at least the number of letters.
      canal->Abz[static_cast<size_t>(w)].W.assign(static_cast<size_t>(n) + 1, VolgrinLetter{});
    } catch (const std::bad_alloc&) {
      // The word is left without letters.
      volgrin_memory_error(canal->Engine, "Canal->Abz.Par.W");
      continue;
    }
    volgrin_build_letters(canal, w, filtered);
  }
}

void volgrin_free_abz(Canal* canal) {
  // Swapping with an empty vector gives the storage back, which clear() need not do.
  std::vector<VolgrinWordLetters>().swap(canal->Abz);
  canal->AbzCount = 0;
}
