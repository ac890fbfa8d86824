// Fuzz bodies of the mail library's text services: each feeds the bytes to
// one parser and must come back without a fault. Shared by the fuzz targets
// (KORVEX_FUZZ) and the corpus replay test of the normal suite.
#pragma once

#include "tests/LEXTOOLS/mail_fuzz_target.h"

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "LEXTOOLS/flowsieve.h"
#include "LEXTOOLS/glyphfix.h"
#include "LEXTOOLS/normaddr.h"
#include "LEXTOOLS/normdate.h"
#include "LEXTOOLS/normlist.h"
#include "LEXTOOLS/normsuffix.h"
#include "LEXTOOLS/normword.h"
#include "LEXTOOLS/tagsieve.h"
#include "common/TONGUEPICK/tonguepick.h"

namespace mail_fuzz {

// The first byte picks the language (0 to 9, 9 being out of range).
inline int language_of(const uint8_t* data, size_t size) { return size > 0 ? data[0] % 10 : 0; }

// Built from pointer and length, so zero bytes inside the input survive; services that are handed
// c_str() still see only the part before the first one.
inline std::string text_of(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// A pair list of one entry per language slot, kept for the process.
inline s2tList** pair_lists() {
  // Slot 0 stays null because the fill starts at 1. language_of can also give 9, which lies past
  // this array, so a service has to check the range before it indexes.
  static s2tList* lists[9] = {};
  static bool built = false;
  if (!built) {
    for (int i = 1; i < 9; ++i) {
      unsigned char key[] = "pdf";
      unsigned char text[] = "P D F";
      CTools().add_s2t(key, text, &lists[i]);
    }
    // Without this flag each fuzz input would add the same pairs again and the lists would grow
    // for the whole run.
    built = true;
  }
  return lists;
}

// Runs either sieve, since both offer the same ParseAndPaste. The buffer grows with the input: 10
// bytes of input get 84 bytes of output room.
template <class Sieve>
int strip(const uint8_t* data, size_t size) {
  std::vector<char> buffer(size * 2 + 64);
  CoolIstrstream in(reinterpret_cast<const char*>(data), size);
  CoolOstrstream out(buffer.data(), buffer.size());
  const int n = Sieve().ParseAndPaste(in, out, 0);
  // The sign is tested first, so the cast sees no negative count; a count beyond the buffer is
  // reported as a failure.
  return n >= 0 && static_cast<size_t>(n) <= buffer.size() ? 0 : 1;
}

inline int FuzzTagsieve(const uint8_t* data, size_t size) { return strip<CTagsieve>(data, size); }
inline int FuzzFlowsieve(const uint8_t* data, size_t size) { return strip<CFlowsieve>(data, size); }

inline int FuzzGlyphfix(const uint8_t* data, size_t size) {
  std::istringstream in(text_of(data, size));
  std::ostringstream out;
  // The returned count is dropped, so this body can fail only through a crash, a hang or a
  // sanitizer report.
  CGlyphfix().StreamDecodeacc(in, out);
  return 0;
}

inline int FuzzTonguepick(const uint8_t* data, size_t size) {
  static lexList french{2, nullptr, nullptr};
  static lexList italian{6, nullptr, &french};
  // An empty French list marks the first input. Both word lists are filled together here, so later
  // inputs reuse them instead of adding the words again.
  if (french.words == nullptr) {
    unsigned char le[] = "le";
    unsigned char il[] = "il";
    CTools().add_word(le, &french.words);
    CTools().add_word(il, &italian.words);
  }
  std::istringstream in(text_of(data, size));
  const int language = CTonguepick().StreamTonguepick(&italian, in, ~0UL);
  // Accepts 0 to 8, the indexes of a nine-slot language table.
  return language >= 0 && language <= 8 ? 0 : 1;
}

inline int FuzzNormaddr(const uint8_t* data, size_t size) {
  char result[CNormaddr::kResultSize + 1];
  // A guard byte just past the size the service may use; if it changes, the result was overrun and
  // the body returns 1.
  result[CNormaddr::kResultSize] = 'Z';
  CNormaddr().normaddr_run(language_of(data, size), text_of(data, size).c_str(), result, pair_lists()[1]);
  return result[CNormaddr::kResultSize] == 'Z' ? 0 : 1;
}

inline int FuzzNormdate(const uint8_t* data, size_t size) {
  const std::string text = text_of(data, size);
  const int language = language_of(data, size);
  char result[256];
  CNormdate date;
  date.date_to_string(text.c_str(), language, result, sizeof result);
  date.heure_to_string(text.c_str(), language, result, sizeof result);
  date_time dt;
  // Both forms read the same text: 0 expects a leading weekday, 1 does not.
  date.normdate_run(0, language, text.c_str(), &dt);
  date.normdate_run(1, language, text.c_str(), &dt);
  return 0;
}

inline int FuzzNormwords(const uint8_t* data, size_t size) {
  const std::string text = text_of(data, size);
  const int language = language_of(data, size);
  char result[256];
  CNormlist().normlist_run(text.c_str(), language, result, sizeof result);
  std::ostringstream out;
  // One count runs through both services while both append to the same stream, so the sum must
  // match the stream's size. A service that overwrote the count instead of adding to it would show
  // up here.
  int count = 0;
  CNormsuffix().TraiterFichierExt(text.c_str(), language, pair_lists(), &count, out);
  CNormword().TraiterMot(text.c_str(), language, pair_lists(), pair_lists(), &count, out);
  return count == static_cast<int>(out.str().size()) ? 0 : 1;
}

inline int FuzzBase64(const uint8_t* data, size_t size) {
  CBase64 b64;
  const int len = static_cast<int>(size);
  const int announced = b64.CalcBinLenghtB64(data, len);
  // With no spare room, a decoder that writes more than it announced runs off the heap block,
  // where a sanitizer can see it.
  std::vector<char> out(static_cast<size_t>(announced));  // exactly what was announced
  // Starts at -1 so that a decoder which leaves the length unset does not match an announced
  // length of 0.
  int written = -1;
  if (b64.DecodeB64(data, len, out.data(), &written) != 1) return 1;
  return written == announced ? 0 : 1;
}

// The name also selects the seed directory, "base64" reading data/fuzz_base64, so a renamed entry
// needs its directory renamed too.
inline constexpr MailFuzzTarget kTargets[] = {
    {"tagsieve", FuzzTagsieve}, {"flowsieve", FuzzFlowsieve}, {"glyphfix", FuzzGlyphfix},
    {"tonguepick", FuzzTonguepick}, {"normaddr", FuzzNormaddr}, {"normdate", FuzzNormdate},
    {"normwords", FuzzNormwords}, {"base64", FuzzBase64},
};

}  // namespace mail_fuzz
