/*
 * Reads a mixed token aloud by cutting it into maximal runs of one kind (letters, digits, symbols
 * or percent escapes) and sending each run to the reader that suits it. The main loop classifies
 * one unit at a time and collects units while the kind stays the same; a change of kind, or the
 * end of the token, reads out what was collected. Letter runs take a further choice between a
 * known reading, spelling, and reading as a word, for which the two tables here decide the
 * doubtful beginnings. The word counts of the runs are added up and returned.
 */
#include <cstring>
#include <string>

#include "global/lib_ucs/ucs_number.h"
#include "global/lib_ucs/ucs_reading.h"
#include "global/lib_ucs/ucs_reading_output.h"
#include "global/lib_ucs/ucs_search.h"
#include "global/lib_ucs/ucs_token.h"

// Every pair of the consonants b c d f g h j k l m n p q r s t v w x z that
// rarely begins a word, so that a word starting with it is an abbreviation
// whose first letter is spelled.
const char* const ucs_consonant_pairs[] = {
    "bb", "bc", "bd", "bf", "bg", "bk", "bm", "bn", "bp", "bq", "bs", "bt", "bv", "bw", "bx", "bz", "cb", "cc", "cd",
    "cf", "cg", "cj", "ck", "cm", "cp", "cq", "ct", "cv", "cw", "cx", "db", "dc", "dd", "df", "dg", "dk", "dl", "dm",
    "dp", "dq", "ds", "dt", "dv", "dx", "dz", "fb", "fc", "fd", "ff", "fg", "fh", "fk", "fm", "fp", "fq", "fs", "ft",
    "fv", "fw", "fx", "fz", "gb", "gc", "gf", "gg", "gj", "gk", "gm", "gp", "gq", "gs", "gt", "gv", "gx", "hb", "hc",
    "hd", "hf", "hg", "hh", "hj", "hk", "hl", "hm", "hn", "hp", "hq", "hr", "hs", "ht", "hv", "hw", "hx", "hz", "jb",
    "jc", "jd", "jf", "jg", "jh", "jj", "jk", "jl", "jm", "jn", "jp", "jq", "jr", "js", "jt", "jv", "jw", "jx", "jz",
    "kb", "kc", "kd", "kf", "kg", "kj", "kk", "kp", "kq", "kt", "kx", "kz", "lb", "lc", "ld", "lf", "lg", "lk", "lm",
    "ln", "lp", "lq", "lr", "ls", "lt", "lx", "lz", "mb", "md", "mf", "mg", "mh", "mj", "mk", "ml", "mm", "mp", "mq",
    "mr", "ms", "mt", "mv", "mw", "mx", "mz", "nb", "nc", "nd", "nf", "ng", "nh", "nj", "nk", "nl", "nm", "nn", "np",
    "nq", "nr", "ns", "nt", "nv", "nw", "nx", "nz", "pb", "pc", "pd", "pg", "pj", "pk", "pm", "pp", "pq", "pv", "pw",
    "px", "pz", "qb", "qc", "qd", "qf", "qg", "qj", "qk", "ql", "qm", "qn", "qp", "qq", "qr", "qs", "qt", "qv", "qw",
    "qx", "qz", "rb", "rc", "rd", "rf", "rg", "rj", "rk", "rl", "rm", "rn", "rp", "rq", "rr", "rs", "rt", "rv", "rx",
    "rz", "sd", "sg", "sj", "ss", "sx", "td", "tf", "tg", "tj", "tk", "tn", "tp", "tq", "tt", "tv", "tx", "vb", "vc",
    "vd", "vf", "vg", "vh", "vj", "vk", "vm", "vn", "vp", "vq", "vs", "vt", "vv", "vw", "vx", "vz", "wb", "wc", "wd",
    "wf", "wg", "wj", "wk", "wl", "wm", "wn", "wp", "wq", "ws", "wt", "wv", "ww", "wx", "wz", "xb", "xc", "xd", "xf",
    "xg", "xh", "xj", "xk", "xl", "xm", "xn", "xp", "xq", "xr", "xs", "xt", "xv", "xw", "xx", "xz", "zb", "zc", "zd",
    "zf", "zg", "zj", "zk", "zm", "zn", "zp", "zq", "zr", "zs", "zt", "zv", "zx", "zz", "",
};
// The count includes the closing empty string. The entries are in alphabetical order and are
// looked up with ucs_bsearch, so a new pair belongs in its sorted place.
const int ucs_consonant_pair_count = sizeof(ucs_consonant_pairs) / sizeof(ucs_consonant_pairs[0]);

// Words that start with such a pair and are read whole all the same.
const char* const ucs_consonant_pair_exceptions[] = {
    "bwana", "cda",   "dmitri", "dvorak", "hltcentral", "nkrumah", "tbilisi", "tcesses", "tlse",
    "tlse1", "tlse2", "tlse3",  "vco",    "xhosa",      "xmas",    "xmass",   "",
};
// This count also includes the closing empty string. An exception has to match the whole
// lower-cased run: "xmas" is read whole, but "xmastree" would still have its "x" spelled.
const int ucs_consonant_pair_exception_count =
    sizeof(ucs_consonant_pair_exceptions) / sizeof(ucs_consonant_pair_exceptions[0]);

namespace {

// kNone only marks the state before the first unit; classify does not return it.
enum class RunKind { kNone, kLetters, kDigits, kSymbols, kEscapes, kOther };

// Changes only A to Z, so bytes outside ASCII pass through as they are.
std::string ascii_lower(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return lower;
}

// The arguments of one ucs_read_token call.
struct TokenReading {
  // The pointers and the mode reference are borrowed for the length of the call. The const methods
  // still write, through output.
  char* output;
  size_t cap;
  const PpxReadingMode& mode;
  const char* const* letter_names;
  const char* upper_set;
  const char* lower_set;
  const char* consonants;
  const char* vowels;
  const char* const* symbol_names;
  const char* symbol_set;
  const char* const* digit_names;
  UcsNumberReader number_reader;
  UcsOrdinalReader ordinal_reader;
  UcsWordReader word_reader;
  const char* const* known_words;
  int known_count;
  const char* at_reading;

  // Length of the unit of text at token[i] and its kind.
  RunKind classify(const char* token, size_t i, size_t* length) const {
    *length = 1;
    const char c = token[i];
    // Tested before the sets and digits, so that the characters after "%" stay with it: "%41" is
    // one unit of three, not a symbol and a number. At the end of the token the unit shrinks to
    // two characters, and a lone final "%" falls through to the tests below.
    if (c == '%' && token[i + 1] != '\0') {
      *length = token[i + 2] == '\0' ? 2 : 3;
      return RunKind::kEscapes;
    }
    if (ucs_in_set(c, consonants) || ucs_in_set(c, vowels)) return RunKind::kLetters;
    if (ucs_is_digit(c)) return RunKind::kDigits;
    if (ucs_in_set(c, symbol_set)) return RunKind::kSymbols;
    return RunKind::kOther;
  }

  int read_run(RunKind kind, const std::string& run) const {
    switch (kind) {
      case RunKind::kDigits:
        return ucs_read_number_mode(output, cap, run.c_str(), nullptr, 0, 0, "", "", mode, number_reader,
                                    ordinal_reader, letter_names, symbol_names, digit_names);
      case RunKind::kLetters:
        return read_letters(run);
      case RunKind::kSymbols:
        // Only a single "@" takes the caller's reading, counted as one word when put succeeds;
        // "@@" arrives as one run and is spelled from the symbol names.
        if (run == "@") return UcsReadingOutput(output, cap).put(at_reading) ? 1 : 0;
        return ucs_spell_set(output, cap, run.c_str(), symbol_names, symbol_set);
      case RunKind::kEscapes:
        return ucs_spell_mixed(output, cap, run.c_str(), letter_names, upper_set, lower_set, symbol_names, symbol_set,
                               digit_names);
      case RunKind::kNone:
      // Characters in none of the sets add no words, yet they still separate the runs on either
      // side of them.
      case RunKind::kOther:
        break;
    }
    return 0;
  }

  // The checks go from specific to general. Known words come first, so that a listed short or
  // all-consonant run gets its own reading instead of being spelled; they are looked up in the
  // case the token has.
  int read_letters(const std::string& run) const {
    if (known_words != nullptr) {
      if (const char* known = ucs_bsearch_pair(run.c_str(), known_words, known_count)) {
        return UcsReadingOutput(output, cap).append(known);
      }
    }
    // Past this point the run has at least three characters, so the two-letter prefix is complete
    // and something remains to be read after a spelled first letter.
    if (ucs_all_consonants(run.c_str(), consonants) || run.size() <= 2) {
      return ucs_spell(output, cap, run.c_str(), letter_names, upper_set, lower_set);
    }
    const std::string lower = ascii_lower(run);
    // "nkomo" begins with the listed "nk" and is no exception, so "n" is spelled and "komo" is
    // read as a word; "dvorak" begins with "dv" but is an exception and goes whole to the word
    // reader.
    if (ucs_bsearch(lower.substr(0, 2).c_str(), ucs_consonant_pairs, ucs_consonant_pair_count) &&
        !ucs_bsearch(lower.c_str(), ucs_consonant_pair_exceptions, ucs_consonant_pair_exception_count)) {
      const int words = ucs_spell(output, cap, run.substr(0, 1).c_str(), letter_names, upper_set, lower_set);
      return words + word_reader(output, ucs_reading_cap(cap), run.c_str() + 1);
    }
    return word_reader(output, ucs_reading_cap(cap), run.c_str());
  }
};

}  // namespace

int ucs_read_token(char* output, size_t cap, const char* token, const PpxReadingMode& mode,
                   const char* const* letter_names, const char* upper_set, const char* lower_set,
                   const char* consonants, const char* vowels, const char* const* symbol_names, const char* symbol_set,
                   const char* const* digit_names, UcsNumberReader number_reader, UcsOrdinalReader ordinal_reader,
                   UcsWordReader word_reader, const char* const* known_words, int known_count, const char* at_reading) {
  // The values are matched to the members by position. Several neighbours share a type, such as
  // the four character sets, so a swap would compile without complaint.
  const TokenReading reading{output,         cap,         mode,         letter_names, upper_set,   lower_set,
                             consonants,     vowels,      symbol_names, symbol_set,   digit_names, number_reader,
                             ordinal_reader, word_reader, known_words,  known_count,  at_reading};
  int words = 0;
  RunKind kind = RunKind::kNone;
  std::string run;
  for (size_t i = 0; token[i] != '\0';) {
    size_t length = 0;
    const RunKind unit = reading.classify(token, i, &length);
    // For "abc12@" this fires at "a", "1" and "@". The first time, kind is kNone and the run is
    // empty, which adds no words.
    if (unit != kind) {
      words += reading.read_run(kind, run);
      run.clear();
      kind = unit;
    }
    run.append(token + i, length);
    i += length;
  }
  // The last run has no change of kind after it, so it is read here. An empty token arrives with
  // kNone and returns 0.
  return words + reading.read_run(kind, run);
}
