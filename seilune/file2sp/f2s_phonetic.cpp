// The phoneme code of the French analysis (see f2s_phonetic.h).
#include "seilune/file2sp/f2s_phonetic.h"

#include <cstdio>
#include <cstring>

#include "seilune/file2sp/f2s_context.h"

namespace {

constexpr int kMaxOut = F2S_SENTENCE_MAX;

struct Writer {
  uint8_t* out;
  int n = 0;
  // Counted even when the byte no longer fits in out, so that a group cut off by a full buffer is
  // not taken for one that has no phoneme.
  int wrote = 0;  // bytes the current group gave
  bool joined = false;  // the group was the join mark
  void put(uint8_t b) {
    ++wrote;
    if (n < kMaxOut) out[n++] = b;
  }
};

// One notation group at text[i]: writes its bytes, returns the characters
// it consumed.
int transcode_one(const char* text, size_t i, Writer& w) {
  const char x = text[i];
  const char y = text[i + 1];
  // A group of two letters is marked by a double quote after it: AN" gives the single byte 0xB4,
  // while AN gives 'a' and then 'n'. The test on y keeps text[i + 2] from being read past the
  // ending zero.
  const bool quoted = y != '\0' && text[i + 2] == '"';
  auto pair = [&](char second) { return quoted && y == second; };
  switch (x) {
    case '.': w.put('\''); return 1;
    case F2S_NOTATION_JOIN: w.joined = true; return 1;
    case 'A':
      if (pair('I')) { w.put(0xAB); return 3; }
      if (pair('N')) { w.put(0xB4); return 3; }
      if (pair('O')) { w.put(0xAE); return 3; }
      if (pair('U')) { w.put('o'); return 3; }
      w.put('a');
      return 1;
    case 'C':
      if (pair('H')) { w.put(0xB6); return 3; }
      return 1;
    case 'E':
      if (pair('I')) { w.put('e'); return 3; }
      if (pair('S')) { w.put(F2S_PH_MUTE); return 3; }
      if (pair('U')) { w.put(0xAA); return 3; }
      w.put(F2S_PH_SCHWA);
      return 1;
    case 'G': case 'P': case 'R': case 'T': case 'Z':
      // With L and the quote the capital letter itself is the phoneme, so GL" gives 'G' where a
      // plain G gives 'g'.
      if (pair('L')) { w.put(static_cast<uint8_t>(x)); return 3; }
      w.put(static_cast<uint8_t>(x - 'A' + 'a'));
      return 1;
    case 'I':
      if (pair('N')) { w.put(0xB2); return 3; }
      w.put('i');
      return 1;
    case 'N':
      if (quoted) {
        if (y == 'G') { w.put(0xB9); return 3; }
        if (y == 'L') { w.put('N'); return 3; }
        if (y == 'Y') { w.put(0xB8); return 3; }
        w.put('n');
        return 1;
      }
      // NG and NY count as one phoneme even without the quote. An 'n' followed by a 'g' must
      // therefore be written with the join mark between them.
      if (y == 'G') { w.put(0xB9); return 2; }
      if (y == 'Y') { w.put(0xB8); return 2; }
      w.put('n');
      return 1;
    case 'O':
      if (pair('E')) { w.put(0xAC); return 3; }
      if (pair('I')) { w.put('w'); w.put('a'); return 3; }
      if (pair('N')) { w.put(0xB3); return 3; }
      if (pair('U')) { w.put('u'); return 3; }
      w.put(0xAD);
      return 1;
    case 'U':
      if (pair('I')) { w.put(0xBA); return 3; }
      if (pair('N')) { w.put(0xB1); return 3; }
      w.put(F2S_PH_LUNE_U);
      // After U, any other quoted letter is consumed along with its quote, so a group such as UE"
      // gives one phoneme and nothing is left over to be read as an E.
      return quoted ? 3 : 1;
    case 'W':
      if (y == 'A') { w.put('w'); w.put('a'); return 2; }
      w.put('w');
      return 1;
    case 'B': case 'D': case 'F': case 'K': case 'L': case 'M': case 'S': case 'V':
      w.put(static_cast<uint8_t>(x - 'A' + 'a'));
      return 1;
    case 'J': w.put(0xB7); return 1;
    case 'Y': w.put('j'); return 1;
    default: return 1;
  }
}

// The rules ask about positions before the first phoneme and after the last one, so characters are
// read through PChar and not by a direct index.
bool in_set(const F2sContext* context, const PStr* s, int p, int n) { return InSet(context, PChar(s, p), n); }

// Runs one rule on workText and traces it when it changed the string.
template <class Rule>
void traced(SycProcess* process, F2sContext* context, const char* name, Rule&& rule) {
  PStr before[F2S_PSTR_SIZE];
  if (context->traceP) PStrCopy(before, context->workText);
  rule(context->workText);
  if (context->traceP && !PStrEqual(before, context->workText)) {
    char a[F2S_PSTR_SIZE], b[F2S_PSTR_SIZE];
    PStrToC(before, a, sizeof a);
    PStrToC(context->workText, b, sizeof b);
    TracePrintf(process, context, "%s %s [%s] > [%s]\n", "R\x8Agle de transformation ", name, a, b);
  }
}

// Inserts the single phoneme c before position p (capped at 254).
void insert_at(SycProcess* process, PStr* s, int p, uint8_t c) {
  const PStr one[2] = {1, c};
  PStrInsert(process, one, s, p, F2S_SENTENCE_MAX);
}

// True when the sounds before position p belong to set 4 and then set 11. Rules 2_3, 4 and 6 then
// keep the vowel at p instead of turning it into a glide.
bool vowel_after_pair(const F2sContext* context, const PStr* s, int p) {
  return in_set(context, s, p - 2, 4) && in_set(context, s, p - 1, 11);
}

}  // namespace

// out must hold F2S_SENTENCE_MAX + 1 bytes, as the ending zero comes after the last phoneme. The
// result is the number of bytes stored. dropped may be null, and counts the groups that gave no
// byte, join marks excepted: AN"C returns 1 with one dropped, for the lone C.
int TranscodePhonetic(uint8_t* out, const char* text, int* dropped) {
  Writer w{out};
  const size_t n = std::strlen(text);
  if (dropped != nullptr) *dropped = 0;
  for (size_t i = 0; i < n;) {
    w.wrote = 0;
    w.joined = false;
    i += static_cast<size_t>(transcode_one(text, i, w));
    if (w.wrote == 0 && !w.joined && dropped != nullptr) ++*dropped;
  }
  out[w.n] = 0;
  return w.n;
}

// Writes both phonemes side by side and reads them back. 'n' and 'g' give "NG", which returns as
// the one byte 0xB9, so a join is needed. 'w' and 'a' give "WA", which returns as the same two
// bytes, so none is. A phoneme without a notation gives false.
bool F2sNotationNeedsJoin(uint8_t first, uint8_t second) {
  if (*F2sPhonemeNotation(first) == '\0' || *F2sPhonemeNotation(second) == '\0') return false;
  char text[16];
  std::snprintf(text, sizeof text, "%s%s", F2sPhonemeNotation(first), F2sPhonemeNotation(second));
  uint8_t bytes[F2S_SENTENCE_MAX + 1];
  const int n = TranscodePhonetic(bytes, text);
  return !(n == 2 && bytes[0] == first && bytes[1] == second);
}

// The reverse of transcode_one, so a change to a notation must be made in both places. A byte that
// has none gives an empty string, which F2sNotationNeedsJoin tests for.
const char* F2sPhonemeNotation(uint8_t phoneme) {
  switch (phoneme) {
    case 'a': return "A";
    case 0xAE: return "AO\"";
    case 0xAB: return "AI\"";
    case 'e': return "EI\"";
    case 0xAF: return "E";
    case 0xB0: return "ES\"";
    case 0xAA: return "EU\"";
    case 0xAC: return "OE\"";
    case 'i': return "I";
    case 0xAD: return "O";
    case 'o': return "AU\"";
    case 'u': return "OU\"";
    case 0xB5: return "U";
    case 0xB4: return "AN\"";
    case 0xB2: return "IN\"";
    case 0xB3: return "ON\"";
    case 0xB1: return "UN\"";
    case 'j': return "Y";
    case 'w': return "W";
    case 0xBA: return "UI\"";
    case 0xB6: return "CH\"";
    case 0xB7: return "J";
    case 0xB8: return "NY\"";
    case 0xB9: return "NG\"";
    case 'G': return "GL\"";
    case 'N': return "NL\"";
    case 'P': return "PL\"";
    case 'R': return "RL\"";
    case 'T': return "TL\"";
    case 'Z': return "ZL\"";
    case '\'': return ".";
    case 'b': return "B";
    case 'd': return "D";
    case 'f': return "F";
    case 'g': return "G";
    case 'k': return "K";
    case 'l': return "L";
    case 'm': return "M";
    case 'n': return "N";
    case 'p': return "P";
    case 'r': return "R";
    case 's': return "S";
    case 't': return "T";
    case 'v': return "V";
    case 'z': return "Z";
    default: return "";
  }
}

void TransformRule1(SycProcess* process, F2sContext* context) {
  traced(process, context, "1", [context](PStr* s) {
    for (int p = context->stemStart; p <= s[0]; ++p) {
      if (s[p] == F2S_PH_MUTE && in_set(context, s, p - 1, 0)) PStrDelete(s, p, 1);
    }
  });
}

void TransformRule2_3(SycProcess* process, F2sContext* context) {
  traced(process, context, "2_3", [context](PStr* s) {
    for (int p = context->stemStart; p <= s[0]; ++p) {
      if (s[p] != 'y' && s[p] != 'u') continue;
      // The vowel stays as it is unless a sound of set 0 follows, and also after the pair of
      // sounds tested here. A 'y' changes only when that following sound is 'i'.
      if (!in_set(context, s, p + 1, 0) || vowel_after_pair(context, s, p)) continue;
      if (s[p] == 'u') {
        s[p] = 'w';
      } else if (PChar(s, p + 1) == 'i') {
        s[p] = F2S_PH_LUNE_U;
      }
    }
  });
}

void TransformRule4(SycProcess* process, F2sContext* context) {
  traced(process, context, "4", [process, context](PStr* s) {
    for (int p = context->stemStart; p < s[0];) {
      if (s[p] == 'i' && s[p + 1] == 'i' && in_set(context, s, p + 1, 0)) {
        // After such a pair both vowels are kept and the glide is added, so "ii" becomes "iij".
        // Elsewhere the second one turns into it, giving "ij". The step of 2 passes the two
        // positions already dealt with.
        if (vowel_after_pair(context, s, p)) {
          insert_at(process, s, p + 2, 'j');
        } else {
          s[p + 1] = 'j';
        }
        p += 2;
      } else {
        ++p;
      }
    }
  });
}

void TransformRule5(SycProcess* process, F2sContext* context) {
  traced(process, context, "5", [context](PStr* s) {
    for (int p = context->stemStart; p < s[0];) {
      // Here the 'i' stands between a glide and a sound of set 0, and becomes a glide too: "ji"
      // turns into "jj".
      if (s[p] == 'j' && s[p + 1] == 'i' && in_set(context, s, p + 2, 0)) {
        s[p + 1] = 'j';
        p += 2;
      } else {
        ++p;
      }
    }
  });
}

void TransformRule6(SycProcess* process, F2sContext* context) {
  traced(process, context, "6", [process, context](PStr* s) {
    for (int p = context->stemStart; p <= s[0];) {
      if (s[p] == 'i' && in_set(context, s, p + 1, 0)) {
        // The same choice as in rule 4 for a single 'i': kept with a 'j' inserted after it when
        // the pair comes before, otherwise replaced by 'j'.
        if (vowel_after_pair(context, s, p)) {
          insert_at(process, s, p + 1, 'j');
        } else {
          s[p] = 'j';
        }
        p += 2;
      } else {
        ++p;
      }
    }
  });
}

void TransformRule7(SycProcess* process, F2sContext* context) {
  traced(process, context, "7", [context](PStr* s) {
    const int l = s[0];
    if (PChar(s, l) != F2S_PH_MUTE || !in_set(context, s, l - 1, 1)) return;
    // Looks at the end of the string alone. With length 5, a final mute and two sounds of set 1 at
    // positions 3 and 4, the 'e' at 2 is opened. With one such sound, it is the 'e' at 3.
    if (in_set(context, s, l - 2, 1) && PChar(s, l - 3) == 'e') {
      s[l - 3] = F2S_PH_OPEN_E;
    } else if (PChar(s, l - 2) == 'e') {
      s[l - 2] = F2S_PH_OPEN_E;
    }
  });
}

void TransformRule8(SycProcess* process, F2sContext* context) {
  // Each pair names the set of the sound after the 'e' and the set of the sound after the mute.
  // One matching pair is enough to open the 'e'.
  static constexpr int kPairs[][2] = {{3, 11}, {3, 3}, {11, 3}, {11, 11}, {11, 2}, {2, 3}, {2, 2}};
  traced(process, context, "8", [context](PStr* s) {
    for (int p = 1; p <= s[0]; ++p) {
      if (s[p] != 'e' || PChar(s, p + 2) != F2S_PH_MUTE) continue;
      for (const auto& pair : kPairs) {
        if (in_set(context, s, p + 1, pair[0]) && in_set(context, s, p + 3, pair[1])) {
          s[p] = F2S_PH_OPEN_E;
          break;
        }
      }
    }
  });
}

// Turns an open e back into 'e' before certain groups of sounds, including one that rule 7 or 8
// has just opened. It must therefore run after them.
void TransformRule9(SycProcess* process, F2sContext* context) {
  traced(process, context, "9", [context](PStr* s) {
    for (int p = 1; p <= s[0]; ++p) {
      if (s[p] != F2S_PH_OPEN_E) continue;
      if ((in_set(context, s, p + 1, 1) && in_set(context, s, p + 2, 24)) ||
          (in_set(context, s, p + 1, 2) && in_set(context, s, p + 2, 11) && in_set(context, s, p + 3, 24))) {
        s[p] = 'e';
      }
    }
  });
}

// The second half of rule 10 (a word of seven phonemes starting with v
// whose second becomes o) needs a sequence that is not ours to choose; it
// is left out.
void TransformRule10(SycProcess* process, F2sContext* context) {
  traced(process, context, "10", [context](PStr* s) {
    // A stemStart above 1 means a prefix stands before the stem, and then the apostrophe at the
    // head of the stem is removed. A word without a prefix keeps its own.
    if (context->stemStart > 1 && PChar(s, context->stemStart) == '\'') PStrDelete(s, context->stemStart, 1);
  });
}

void TransformRule11(SycProcess* process, F2sContext* context) {
  traced(process, context, "11", [context](PStr* s) {
    for (int p = context->stemStart; p <= s[0]; ++p) {
      if (s[p] == '\\') PStrDelete(s, p, 1);
    }
  });
}

// The order counts. Rule 4 looks for two 'i' in a row, and rule 6 run first could already have
// turned one of them into 'j'. Rule 11 comes last, so until then a backslash keeps the phonemes on
// either side of it from being neighbours.
void F2sTransformAll(SycProcess* process, F2sContext* context) {
  TransformRule1(process, context);
  TransformRule2_3(process, context);
  TransformRule4(process, context);
  TransformRule5(process, context);
  TransformRule6(process, context);
  F2sTransformAfterPrefix(process, context);
  TransformRule11(process, context);
}

// The later rules on their own. Rules 7 to 9 do not begin at stemStart, so they can change
// phonemes of the prefix as well as of the stem. Backslashes stay in the string when this is
// called alone.
void F2sTransformAfterPrefix(SycProcess* process, F2sContext* context) {
  TransformRule7(process, context);
  TransformRule8(process, context);
  TransformRule9(process, context);
  TransformRule10(process, context);
}
