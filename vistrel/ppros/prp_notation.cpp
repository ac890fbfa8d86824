// The transcriptions read back into phoneme codes, and the phoneme records
// of a stretch built from its text.
#include <cstring>

#include "vistrel/pphon/php_codes.h"
#include "vistrel/ppros/prp_model.h"

namespace {

using namespace php;

// The zero test is needed because strchr also finds the terminating NUL, so a zero byte would
// count as a member of every set.
bool one_of(unsigned char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

// The code of a two-character notation, or 0.
unsigned char pair_code(unsigned char first, unsigned char second) {
  for (const PairNotation& p : kPairNotations) {
    if (static_cast<unsigned char>(p.notation[0]) == first && static_cast<unsigned char>(p.notation[1]) == second) {
      return p.code;
    }
  }
  return 0;
}

// Accepts both kinds of code that pol_parse_notation writes for phonemes: single characters and
// the codes that stand for a pair.
bool is_phoneme_code(unsigned char c) {
  if (one_of(c, kSinglePhonemes)) return true;
  for (const PairNotation& p : kPairNotations) {
    if (p.code == c) return true;
  }
  return false;
}

}  // namespace

// Characters outside the sets are skipped, and codes past PRP_TEXT - 1 are dropped silently. No
// terminator is written, so the caller must keep the returned count.
int pol_parse_notation(unsigned char* out, const char* text) {
  int n = 0;
  const auto put = [&](unsigned char c) {
    if (n < PRP_TEXT - 1) out[n++] = c;
  };
  for (const auto* t = reinterpret_cast<const unsigned char*>(text); *t != '\0'; ++t) {
    const unsigned char c = *t;
    if (one_of(c, "!#'*,-./:;=>?]`|~")) {
      put(c);
    } else if (one_of(c, "$%&+@^_{")) {
      put(c);
      // A blank survives only directly after one of these characters; elsewhere it falls through
      // all the sets and is dropped.
      if (t[1] == ' ') put(*++t);
    } else if (one_of(c, "DTdgknstz")) {
      // The pair is tried first, otherwise its first letter would be taken as a phoneme of its
      // own. D and T have no single reading and vanish when no pair matches.
      const unsigned char code = pair_code(c, t[1]);
      if (code != 0) {
        put(code);
        ++t;
      } else if (c != 'D' && c != 'T') {
        put(c);
      }
    } else if (one_of(c, "INSZabefijlmopruvwx")) {
      put(c);
    }
  }
  return n;
}

int pprp_build_records(PolPhonemeRecord* records, int capacity, unsigned char* text, int length) {
  int n = 0;
  for (int i = 0; i < length && n < capacity - 1; ++i) {
    unsigned char c = text[i];
    // Written back into the text as well, so later looks at text[i - 1] see "@" too.
    if (one_of(c, "%&+")) text[i] = c = '@';
    int boundary = 0;
    if (one_of(c, "!,-.:;?")) {
      boundary = 2;
    } else if (c == '_') {
      if (i + 1 < length && text[i + 1] == '|') ++i;
      continue;
    } else if (c == '|') {
      // A punctuation mark already carries boundary 2, so the bar that follows it must not count
      // as another word end. In ",=/|" the comma lies three places before the bar, which gets 0.
      const bool after_class = i >= 1 && one_of(text[i - 1], "@{$%^&+_");
      const bool after_mark = i >= 3 && one_of(text[i - 3], ".;?!),-");
      boundary = after_class || after_mark ? 0 : 1;
    } else if (!one_of(c, "#'*=~$@^{/>]`") && !is_phoneme_code(c)) {
      continue;
    }
    records[n] = PolPhonemeRecord{};
    records[n].code = c;
    records[n].boundary = boundary;
    ++n;
    // The bar after a chunk class only opens the word, so it is swallowed and leaves no word end.
    if (one_of(c, "$@^{") && i + 1 < length && text[i + 1] == '|') ++i;
  }
  return n;
}
