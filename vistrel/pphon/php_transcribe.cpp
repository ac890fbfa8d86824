// Polish grapheme-to-phoneme transcription: the chink dictionary, the
// exception dictionary and the letter rules.
#include "vistrel/pphon/php_transcribe.h"

#include <algorithm>
#include <cstring>

#include "vistrel/pphon/php_codes.h"

namespace {

using namespace php;

// ISO-8859-2 letters the rules name.
constexpr unsigned char kLetterAOgonek = 0xB1;  // ą
// Only lower-case bytes are named: php_normalise_letter folds the capitals, and letter_rule has no
// case for them.
constexpr unsigned char kLetterEOgonek = 0xEA;  // ę
constexpr unsigned char kLetterL = 0xB3;        // ł
constexpr unsigned char kLetterNAcute = 0xF1;   // ń
constexpr unsigned char kLetterOAcute = 0xF3;   // ó
constexpr unsigned char kLetterSAcute = 0xB6;   // ś
constexpr unsigned char kLetterCAcute = 0xE6;   // ć
constexpr unsigned char kLetterZAcute = 0xBC;   // ź
constexpr unsigned char kLetterZDot = 0xBF;     // ż

// NUL does not count as a separator, so loops over a row test for it separately.
bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void say(SycProcess* engine, const char* text) {
  if (engine != nullptr) SycMsg(engine, SYC_LVL_TRACE, "%s", text);
}

// The output codes of one call: appends stay inside the buffer.
class Codes {
 public:
  Codes(unsigned char* out, int position) : m_out(out), m_position(position) {}
  // Once the buffer is full, further codes are dropped and the position stays at PHP_BUFFER.
  void add(unsigned char code) {
    if (m_position < PHP_BUFFER) m_out[m_position] = code;
    if (m_position < PHP_BUFFER) ++m_position;
  }
  int position() const { return m_position; }

 private:
  unsigned char* m_out;
  int m_position;
};

// The letters around the current one (blanks outside the word).
class Letters {
 public:
  Letters(const unsigned char* work, int at, const unsigned char* classes) : m_work(work), m_at(at), m_class(classes) {}
  // p(k) is the k-th letter before the current one and n(k) the k-th after it.
  unsigned char p(int k) const { return at(m_at - k); }
  unsigned char n(int k) const { return at(m_at + k); }
  bool vowel(unsigned char c) const { return m_class[c] == kVowelLetter; }
  bool voiceless(unsigned char c) const { return m_class[c] == kVoicelessLetter; }
  // N blank or voiceless: the devoicing context.
  bool devoiced(unsigned char c) const { return c == ' ' || voiceless(c); }

 private:
  // Only positions outside the buffer are turned into blanks here. The word's edges are seen as
  // blanks because work itself holds blanks around the letters.
  unsigned char at(int i) const { return i >= 0 && i < PHP_BUFFER ? m_work[i] : ' '; }
  const unsigned char* m_work;
  int m_at;
  const unsigned char* m_class;
};

// strchr also finds the terminating NUL, so a zero byte has to be refused first.
bool in(unsigned char c, const char* set) { return c != 0 && std::strchr(set, static_cast<char>(c)) != nullptr; }

// sz gives kSh here and rule_z then adds nothing for the z. Before i the usual result is kSj; the
// tests pick out the words and beginnings that keep kS.
void rule_s(const Letters& l, Codes& out) {
  if (l.n(1) == 'z') return out.add(kSh);
  if (l.n(1) != 'i') return out.add(kS);
  // The spellings are those left by php_normalise_letter, which writes x as ks: "taxi" arrives as
  // "taksi", matches the fourth alternative and keeps kS.
  const bool plain = (l.p(1) == ' ' && l.n(2) == ' ') || (l.p(1) == ' ' && l.n(2) == 'm') ||
                     (l.p(1) == ' ' && l.n(2) == 'a' && l.n(3) == 'l' && l.n(4) == ' ') ||
                     (l.p(1) == ' ' && l.n(2) == 's') ||
                     (l.n(2) == ' ' && l.p(1) == 'k' && l.p(2) == 'a' && l.p(3) == 't' && l.p(4) == ' ') ||
                     (l.n(2) == ' ' && l.p(1) == 'k' && l.p(2) == 'a' && l.p(3) == 'm' && l.p(4) == ' ') ||
                     (l.n(2) == 'n' && l.n(3) == 'u' && l.p(1) == 'o' && l.p(2) == 'k' && l.p(3) == ' ');
  if (plain) return out.add(kS);
  if (l.n(2) == 'l') {
    // At the start of a word, "sil" keeps kS when it is the whole word, or before a vowel other
    // than i, or in "silik".
    const bool s = l.p(1) == ' ' && (l.n(3) == ' ' || (l.n(3) != 'i' && l.vowel(l.n(3))) || (l.n(3) == 'i' && l.n(4) == 'k'));
    return out.add(s ? kS : kSj);
  }
  if (l.n(2) == 'n') {
    const bool s = l.p(1) == ' ' && ((l.n(3) == 'o' && l.n(4) == 'l') || l.n(3) == 'u');
    return out.add(s ? kS : kSj);
  }
  out.add(kSj);
}

// After a or e the u normally becomes the glide kW; the listed contexts keep the full vowel kU.
// "auto" gives kW, while "nauka" gives kU because the n before its a begins the word. "muzeum"
// gives kU through the final "um" test.
void rule_u(const Letters& l, Codes& out) {
  if (l.p(1) == 'a') {
    const bool u = (l.p(2) == 'z' && l.p(3) == 'o' && l.p(4) == 'p') || (l.p(2) == 'r' && l.p(3) == 'p') ||
                   (l.p(2) == 'n' && (l.p(3) == ' ' || in(l.p(3), "dueoay"))) || (l.p(2) == 'z' && l.p(3) == 'e') ||
                   (l.p(2) == 'z' && l.p(3) == ' ' && l.n(1) != 't');
    return out.add(u ? kU : kW);
  }
  if (l.p(1) == 'e' && !(l.p(2) == 'z' && l.p(3) == 'r')) {
    const bool u = l.p(2) == 'i' || (l.n(1) == 's' && l.n(2) == ' ') || (l.n(1) == 'm' && l.n(2) == ' ') ||
                   (l.n(1) == 's' && l.n(2) == 'z');
    return out.add(u ? kU : kW);
  }
  out.add(kU);
}

// What follows decides first: kF before a blank or a voiceless letter, kV before another
// consonant. Only before a vowel does the preceding letter count, and there w takes over its
// voicelessness.
void rule_w(const Letters& l, Codes& out) {
  const unsigned char next = l.n(1);
  if (l.devoiced(next)) return out.add(kF);
  if (!l.vowel(next)) return out.add(kV);
  const unsigned char p1 = l.p(1);
  // This has to stand before the general voiceless test, which leaves ć out: after "rć" the w
  // falls through to kV, after any other ć it is kF.
  if (p1 == kLetterCAcute && l.p(2) != 'r') return out.add(kF);
  if (l.voiceless(p1) && p1 != kLetterCAcute) return out.add(kF);
  if (p1 == 'l' || p1 == kLetterL || p1 == 'r') return out.add(l.voiceless(l.p(2)) && l.p(3) != 'n' ? kF : kV);
  // A z after s or c belongs to sz or cz, which is voiceless: "czwarty" gives kF, but "dzwon",
  // with d before the z, gives kV.
  if (in(p1, "bdgz") || p1 == kLetterZAcute || p1 == kLetterZDot) return out.add(in(l.p(2), "sc") ? kF : kV);
  out.add(kV);
}

void rule_z(const Letters& l, Codes& out, bool* rz) {
  const unsigned char p1 = l.p(1);
  // The preceding c, d or s has already produced the code for the pair.
  if (in(p1, "cds")) return;
  if (p1 == 'r') {
    // rule_r leaves the flag false when its own code covered the whole rz; when true, r and z are
    // separate sounds and z is coded here. The flag is then used up.
    if (!*rz) return;
    *rz = false;
    return out.add(l.n(1) == 'i' ? kZj : kZ);
  }
  if (l.devoiced(l.n(1))) return out.add(kS);
  if (l.n(1) != 'i') return out.add(kZ);
  // From here on z stands before i, where kZj is usual. The exceptions keep kZ, mostly at word
  // beginnings: "bezimienny" has "be" at the start and no k after the i, so it gives kZ, while
  // "bezik" gives kZj.
  if (p1 == ' ') return out.add(in(l.n(2), "dglnrst") || l.n(2) == kLetterSAcute ? kZ : kZj);
  if (p1 == 'e') {
    const bool z = (l.p(2) == 'd' && l.p(3) == ' ') || (l.p(2) == 'd' && l.p(3) == 'z' && l.p(4) == ' ') ||
                   (l.p(2) == 'b' && l.p(3) == ' ' && l.n(2) != 'k') ||
                   (l.p(2) == 'i' && l.p(3) == 'n' && l.p(4) == ' ' && in(l.n(2), "sd")) ||
                   (l.p(2) == 'b' && l.p(3) == 'u' && l.p(4) == ' ' && l.n(2) == 'm');
    return out.add(z ? kZ : kZj);
  }
  if (p1 == 'o') return out.add(l.p(2) == 'r' && l.p(3) == ' ' ? kZ : kZj);
  out.add(kZj);
}

// Decides whether rz is one sound or two. For two it emits kR and sets the flag, so that rule_z
// codes the z on the next letter; clearing the flag at each r keeps an earlier decision from
// reaching a later z.
void rule_r(const Letters& l, Codes& out, bool* rz) {
  *rz = false;
  if (l.n(1) != 'z') return out.add(kR);
  const unsigned char n2 = l.n(2);
  if (n2 == 'i' || (n2 == kLetterL && (l.n(3) == ' ' || l.n(3) == 'b'))) {
    *rz = true;
    return out.add(kR);
  }
  if (n2 == 'l' || n2 == kLetterL || n2 == 'n') {
    // Before l, ł or n the letters separate only after "ma" or "mie" and with a vowel following:
    // in "marznąć" r gives kR and z gives kZ.
    const bool plain = l.vowel(l.n(3)) && ((l.p(1) == 'a' && l.p(2) == 'm') ||
                                           (l.p(1) == 'e' && l.p(2) == 'i' && l.p(3) == 'm'));
    if (plain) {
      *rz = true;
      return out.add(kR);
    }
    return out.add(kZh);
  }
  // n2 is the letter after the z. "przy" gives kSh because of the p, "lekarz" because of the
  // blank, and "morze" gives kZh.
  out.add(l.voiceless(l.p(1)) || l.devoiced(n2) ? kSh : kZh);
}

// ą and ę: the vowel and, by what follows, nothing, N or n'.
void rule_nasal(const Letters& l, Codes& out, unsigned char vowel, bool plain_before_blank) {
  out.add(vowel);
  const unsigned char n1 = l.n(1);
  // kNj is chosen where the next consonant is soft: ci, ć, dź or dzi. kNasal is provisional, since
  // php_cross_word_rules later fits it to the following stop or affricate.
  if (n1 == 'c') return out.add(l.n(2) == 'i' ? kNj : kNasal);
  if (n1 == 'd') return out.add(l.n(2) == kLetterZAcute || (l.n(2) == 'z' && l.n(3) == 'i') ? kNj : kNasal);
  // No nasal code follows before l or ł, nor for ą before m. With plain_before_blank a final ę is
  // a bare kE, so "idę" ends in kE but "idą" in kO and kNasal.
  if (n1 == 'l' || n1 == kLetterL || (vowel == kO && n1 == 'm') || (plain_before_blank && n1 == ' ')) return;
  if (n1 == kLetterCAcute) return out.add(kNj);
  out.add(kNasal);
}

void rule_i(const Letters& l, Codes& out) {
  if (!l.vowel(l.n(1))) return out.add(kI);
  const unsigned char p1 = l.p(1);
  // Before a vowel, i after these letters is only a softness sign, already contained in their
  // codes. The word "sial" is the exception: rule_s gives it a hard kS, so the i must add kJ.
  if (in(p1, "cnsz")) {
    if (p1 == 's' && l.p(2) == ' ' && l.n(1) == 'a' && l.n(2) == 'l' && l.n(3) == ' ') out.add(kJ);
    return;
  }
  if (in(p1, "bdfhmprtw")) return out.add(kJ);
  if (in(p1, "gk")) {
    // g and k have already given kGj or kKj. With the kJ added here, php_cross_word_rules later
    // turns them back into kG or kK.
    if (l.n(1) != 'e') out.add(kJ);
    return;
  }
  if (p1 == 'l') {
    // "klie", as in "klient", gets two codes for its i: kI, then kJ.
    if (l.p(2) == 'k' && l.n(1) == 'e') out.add(kI);
    return out.add(kJ);
  }
  out.add(kI);
}

// The codes of the letter at work[at].
void letter_rule(const Letters& l, unsigned char letter, Codes& out, bool* rz) {
  switch (letter) {
    // These letters serve as their own phoneme codes.
    case 'a': case 'e': case 'j': case 'l': case 'm': case 'o': case 'p': return out.add(letter);
    case 'b': return out.add(l.devoiced(l.n(1)) ? kP : kB);
    case 'c':
      // The c of ch is silent; the h that follows supplies kX.
      if (l.n(1) == 'h') return;
      return out.add(l.n(1) == 'i' ? kTsj : l.n(1) == 'z' ? kTS : kTs);
    case 'd': {
      const unsigned char n1 = l.n(1);
      // Voicing of a d digraph depends on the letter after its second one: "wódz" has a blank
      // there and gives kTs. The z, ź or ż that follows adds nothing, because its rule sees the d.
      const bool hard = l.devoiced(l.n(2));
      if (n1 == 'z') return out.add(hard ? kTs : l.n(2) == 'i' ? kDzj : kDz);
      if (n1 == kLetterZAcute) return out.add(hard ? kTsj : kDzj);
      if (n1 == kLetterZDot) return out.add(hard ? kTS : kDZ);
      return out.add(l.devoiced(n1) ? kT : kD);
    }
    case 'f':
      if (l.p(1) != 'f') out.add(kF);
      return;
    case 'g': return out.add(l.devoiced(l.n(1)) ? kK : l.n(1) == 'i' ? kGj : kG);
    case 'h': return out.add(kX);
    case 'i': return rule_i(l, out);
    case 'k': return out.add(l.n(1) == 'i' || l.n(1) == 'j' ? kKj : kK);
    case 'n': {
      const unsigned char n1 = l.n(1);
      // Before these consonants n is soft only if an i comes after them.
      if (in(n1, "cnsz")) return out.add(l.n(2) == 'i' ? kNj : kN);
      if (n1 == 'd') return out.add(l.n(2) == kLetterZAcute || (l.n(2) == 'z' && l.n(3) == 'i') ? kNj : kN);
      if (n1 == 'i' || n1 == kLetterCAcute || n1 == kLetterSAcute || n1 == kLetterZAcute) return out.add(kNj);
      return out.add(kN);
    }
    case 'r': return rule_r(l, out, rz);
    case 's': return rule_s(l, out);
    case 't':
      // Only the second t of a final tt is silent, so "watt" gets one kT.
      if (!(l.p(1) == 't' && l.n(1) == ' ')) out.add(kT);
      return;
    case 'u': return rule_u(l, out);
    case 'w': return rule_w(l, out);
    case 'y': {
      // y is judged by the letter before it or, at the start of a word, by the one after it; next
      // to a vowel it becomes kJ.
      const unsigned char x = l.p(1) != ' ' ? l.p(1) : l.n(1);
      return out.add(l.vowel(x) ? kJ : kY);
    }
    case 'z': return rule_z(l, out, rz);
    case kLetterAOgonek: return rule_nasal(l, out, kO, false);
    case kLetterEOgonek: return rule_nasal(l, out, kE, true);
    case kLetterCAcute: return out.add(kTsj);
    case kLetterL:
      // The second ł of a pair is coded only before a vowel.
      if (l.p(1) != kLetterL || l.vowel(l.n(1))) out.add(kW);
      return;
    case kLetterNAcute: return out.add(kNj);
    case kLetterOAcute: return out.add(kU);
    case kLetterSAcute: return out.add(kSj);
    case kLetterZAcute:
      if (l.p(1) == 'd') return;
      return out.add(l.devoiced(l.n(1)) ? kSj : kZj);
    case kLetterZDot:
      if (l.p(1) == 'd') return;
      return out.add(l.devoiced(l.n(1)) ? kSh : kZh);
    // A byte without a rule becomes a blank code, which later stages take for a word boundary.
    default: return out.add(kBlank);
  }
}

// Appends the non-blank characters of a row after its key.
void append_transcription(const char* row, int width, int from, Codes& out) {
  // Separators are dropped, so a row may space out its codes freely.
  for (int i = from; i < width && row[i] != '\0'; ++i) {
    if (!is_separator(row[i])) out.add(static_cast<unsigned char>(row[i]));
  }
}

// The chunk class of the first matching chink row, and a blank code.
void chink_search(const PhpRows& chinks, const unsigned char* letters, int count, Codes& out) {
  int n = 0;
  while (n < count && !is_separator(static_cast<char>(letters[n]))) ++n;
  // The first matching row wins, so specific keys must stand before general ones. A key is
  // "*ending", "beginning*" or a whole word.
  for (int r = 0; r < chinks.count; ++r) {
    const char* row = chinks.row(r);
    const int width = chinks.width;
    int key_end = 0;
    bool matched = false;
    if (row[0] == '*') {
      key_end = 1;
      while (key_end < width && row[key_end] != '\0' && !is_separator(row[key_end])) ++key_end;
      const int key = key_end - 1;
      // Compares the tail of the word: for "*ach" and "domach", key is 3 and n is 6, so the
      // comparison starts at letter 3. A lone "*" has key 0 and matches every word.
      matched = key <= n && std::memcmp(letters + n - key, row + 1, static_cast<size_t>(key)) == 0;
    } else {
      while (key_end < width && row[key_end] != '\0' && row[key_end] != '*' && !is_separator(row[key_end])) ++key_end;
      const int key = key_end;
      const bool star = key_end < width && row[key_end] == '*';
      // key > 0 keeps a row without a key from matching; without a star the lengths must agree as
      // well.
      matched = key > 0 && key <= n && std::memcmp(letters, row, static_cast<size_t>(key)) == 0 && (star || key == n);
      if (star) ++key_end;
    }
    if (!matched) continue;
    while (key_end < width && (row[key_end] == ' ' || row[key_end] == '\t')) ++key_end;
    if (key_end < width && row[key_end] != '\0' && !is_separator(row[key_end])) {
      out.add(static_cast<unsigned char>(row[key_end]));
      // php_cross_word_rules steps over a class and this blank as a pair, so they must be written
      // together.
      out.add(kBlank);
    }
    return;
  }
}

// The first matching exception row: a whole word ends the transcription
// (-1), a prefix gives the letter where the rules take over; none gives 0.
int exception_search(const PhpRows& exceptions, const unsigned char* letters, int count, Codes& out) {
  for (int r = 0; r < exceptions.count; ++r) {
    const char* row = exceptions.row(r);
    const int width = exceptions.width;
    // i runs up to count inclusive, because the blank or star that closes a key may stand just
    // after the last letter.
    for (int i = 0; i <= count && i < width; ++i) {
      const char c = row[i];
      if (c == ' ' || c == '\t') {
        if (i != count) break;
        append_transcription(row, width, i + 1, out);
        return -1;
      }
      if (c == '*') {
        append_transcription(row, width, i + 1, out);
        // The row's codes replace the first i letters. With "auto*" and "autor", i is 4 and the
        // rules resume at r, still seeing the earlier letters in work. If the key covers the whole
        // word, no letter is left for them.
        return i;
      }
      // The cast matters where char is signed: Polish letters lie above 0x7F and would otherwise
      // never compare equal.
      if (i == count || static_cast<unsigned char>(c) != letters[i]) break;
    }
  }
  return 0;
}

}  // namespace

int php_normalise_letter(unsigned char* letters, int position, unsigned char byte) {
  const auto put = [&](unsigned char c) {
    // The position advances even when the store is refused, so the result may pass PHP_BUFFER; the
    // caller has to watch it.
    if (position >= 0 && position < PHP_BUFFER) letters[position] = c;
    ++position;
  };
  if (byte == 'x' || byte == 'X') {
    put('k');
    put('s');
    return position;
  }
  // Ą Ł Ś Ź Ż Ć Ę Ń Ó.
  switch (byte) {
    // A table is needed because the distance varies: 0x10 for the first five letters, 0x20 for the
    // others.
    case 0xA1: byte = 0xB1; break;
    case 0xA3: byte = 0xB3; break;
    case 0xA6: byte = 0xB6; break;
    case 0xAC: byte = 0xBC; break;
    case 0xAF: byte = 0xBF; break;
    case 0xC6: byte = 0xE6; break;
    case 0xCA: byte = 0xEA; break;
    case 0xD1: byte = 0xF1; break;
    case 0xD3: byte = 0xF3; break;
    default: break;
  }
  if (byte >= 'A' && byte <= 'Z') byte = static_cast<unsigned char>(byte + 32);
  // Follows the case folding, so Q and V are replaced as well.
  if (byte == 'q') byte = 'k';
  if (byte == 'v') byte = 'w';
  put(byte);
  return position;
}

int php_transcribe(SycProcess* engine, unsigned char* out, int position, unsigned char* work,
                   const unsigned char* letters, int count, const unsigned char* letter_class,
                   const PhpRows& exceptions, const PhpRows& chinks) {
  // Bounds the copy into work. The bytes around the letters are not written here, so the caller
  // must have blanks there for the rules to see the word's edges.
  count = std::clamp(count, 0, PHP_LETTER_LIMIT);
  std::memcpy(work + PHP_WORK_OFFSET, letters, static_cast<size_t>(count));
  if (position > PHP_OUTPUT_LIMIT) {
    say(engine, "Error : too many phonemes at the input of php_transcribe ! \n");
    return PHP_OUTPUT_LIMIT;
  }
  if (count == 0) return position;
  Codes codes(out, position);
  // Runs before the exceptions so that the chunk class precedes the word's own codes.
  chink_search(chinks, letters, count, codes);
  if (codes.position() > PHP_OUTPUT_LIMIT) {
    say(engine, "Warning : dictionary search (chinks n chunks) in php_transcribe has generated too many phonemes ! \n");
  }
  const int start = exception_search(exceptions, letters, count, codes);
  if (start < 0) return codes.position();
  if (codes.position() > PHP_OUTPUT_LIMIT) {
    say(engine, "Warning : dictionary search (exceptions) in php_transcribe has generated too many phonemes ! \n");
    return codes.position();
  }
  // Shortened only now, so both dictionary searches have compared the full word.
  if (count > PHP_OUTPUT_LIMIT) {
    say(engine, "Warning : php_transcribe has too big input : decreasing it ! \n");
    count = PHP_OUTPUT_LIMIT;
  }
  // Lives across the loop to carry the decision of rule_r to the next letter. If an exception
  // prefix ends between r and z, it is still false and the z adds nothing.
  bool rz = false;
  for (int i = start; i < count; ++i) {
    const Letters around(work, PHP_WORK_OFFSET + i, letter_class);
    letter_rule(around, work[PHP_WORK_OFFSET + i], codes, &rz);
    // Checked after each letter; as a letter adds at most two codes, the position ends no more
    // than two beyond the limit.
    if (codes.position() > PHP_OUTPUT_LIMIT) {
      say(engine,
          "Warning : php_transcribe can generate too many phonemes : Forcing output from the grapheme to phoneme "
          "transcription loop ! \n");
      break;
    }
  }
  return codes.position();
}
