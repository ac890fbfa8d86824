// The phrase and accent marks of a stretch: chunk corrections, the falling
// question, and the accent ("`") and phrase ("]", "/") marks.
#include <cstring>
#include <string>
#include <vector>

#include "vistrel/pphon/php_codes.h"
#include "vistrel/ppros/prp_model.h"

namespace {

using namespace php;
using Fragment = std::basic_string<unsigned char>;

constexpr size_t kFragmentLimit = 1024;
constexpr size_t kShortPhrase = 3;  // fewer words: "]", else "/"

bool one_of(unsigned char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }
bool is_mark(unsigned char c) { return c == kStress || c == kStressLast; }

// The word starts of a fragment and whether each is tagged (the character
// before its "|" is a chunk class).
struct WordStart {
  size_t at;
  bool tagged;
};

std::vector<WordStart> word_starts(const Fragment& f, const unsigned char* cls) {
  std::vector<WordStart> starts;
  for (size_t k = 0; k < f.size(); ++k) {
    const bool opens = cls[f[k]] != 0 || is_mark(f[k]);
    if (!opens || (k > 0 && f[k - 1] != '|')) continue;
    starts.push_back({k, k >= 2 && one_of(f[k - 2], "@$%&+")});
  }
  return starts;
}

bool word_is(const Fragment& f, size_t k, std::initializer_list<unsigned char> codes) {
  for (unsigned char c : codes) {
    if (k >= f.size() || f[k] != c) return false;
    ++k;
  }
  return true;
}

// The previous word, whose start is at previous, takes the class "$" and
// the word whose "|" is at k loses its own: the stretch from the previous
// start to k-3 moves two places right over "|" and the class. A previous
// word with a "|" becomes "|$|..."; the fragment's first word, which has
// none, becomes "$|...", so that it still opens a word.
void move_class(Fragment& f, size_t previous, size_t k) {
  const bool bar = f[previous] == '|';
  std::memmove(&f[previous + 2], &f[previous], k - 2 - previous);
  f[previous] = bar ? '|' : '$';
  f[previous + 1] = bar ? '$' : '|';
}

// The corrections of the chunk classes. Offsets count from the "|" that
// opens a tagged word (k): k-1 is its class, k-2 the previous word's "|",
// k-3 that word's last "=", k-4 and k-5 its last codes.
void chunk_corrections(Fragment& f, const unsigned char* cls) {
  const std::vector<WordStart> starts = word_starts(f, cls);
  std::vector<size_t> dropped;  // the "|" of each word that loses its "&"
  for (size_t w = 1; w < starts.size(); ++w) {
    if (!starts[w].tagged) continue;
    const size_t k = starts[w].at - 1;
    if (k <= 4) continue;
    const size_t previous = starts[w - 1].at > 0 && f[starts[w - 1].at - 1] == '|' ? starts[w - 1].at - 1
                                                                                     : starts[w - 1].at;
    const bool after_n = f[k - 5] == kN && one_of(f[k - 4], "Iae");
    if (after_n && word_is(f, k + 1, {kJ, kStressLast, kE, kS, kT})) {
      move_class(f, previous, k);
    } else if (((f[k - 5] == kN && f[k - 4] == kE) || f[k - 5] == kNj || f[k - 4] == kI) &&
               word_is(f, k + 1, {kS, kStressLast, kO, kNasal})) {
      move_class(f, previous, k);
    } else if (cls[f[k - 4]] != 0 && f[k - 3] == '=' && f[k - 1] == '&' && word_is(f, k + 1, {kK, kT})) {
      // An interrogative right after a word is read as a relative: it
      // loses its class. "&" and its "|" go, so that the word keeps one
      // word end (a "|" in their place would add two).
      dropped.push_back(k - 1);
    }
  }
  for (auto at = dropped.rbegin(); at != dropped.rend(); ++at) f.erase(*at, 2);
}

void falling_question(Fragment& f) {
  if (f.find('&') == Fragment::npos) return;
  const size_t question = f.rfind('?');
  if (question != Fragment::npos) f[question] = '>';
}

// The fragment with its marks inserted, and "/" after it.
Fragment with_marks(const Fragment& f, const unsigned char* cls) {
  std::vector<std::string> before(f.size() + 1);
  size_t count = 0;
  bool accent = false;
  bool tagged = true;
  for (const WordStart& w : word_starts(f, cls)) {
    ++count;
    if (!w.tagged) {
      if (tagged && !accent) {
        // The accent goes on the "=" after the word's stress mark, or at
        // the word's end when it has neither.
        size_t end = f.find('|', w.at);
        if (end == Fragment::npos) end = f.size();
        size_t at = end;
        for (size_t s = w.at; s < end; ++s) {
          if (!is_mark(f[s])) continue;
          const size_t syllable = f.find('=', s);
          if (syllable < end) at = syllable;
          break;
        }
        before[at] += '`';
        accent = true;
      }
      tagged = false;
    } else if (!tagged) {
      if (w.at >= 3 && f[w.at - 3] == '|') before[w.at - 3] += count < kShortPhrase ? ']' : '/';
      count = 1;
      accent = false;
      tagged = true;
    }
  }
  Fragment out;
  for (size_t i = 0; i < f.size(); ++i) {
    out.append(before[i].begin(), before[i].end());
    out.push_back(f[i]);
  }
  out.append(before[f.size()].begin(), before[f.size()].end());
  out.push_back('/');
  return out;
}

}  // namespace

int pprp_phrase_marks(unsigned char* out, const unsigned char* codes, int count, const unsigned char* cls) {
  Fragment text;
  int i = 0;
  while (i < count) {
    Fragment fragment;
    bool closed = false;
    while (i < count && fragment.size() < kFragmentLimit) {
      const unsigned char c = codes[i++];
      fragment.push_back(c);
      if (c == '=' && fragment.size() >= 2 && one_of(fragment[fragment.size() - 2], "!,-.:;?")) {
        closed = true;
        break;
      }
    }
    if (!closed && fragment.size() < kFragmentLimit) {
      // Codes after the last fragment end stay as they are.
      text += fragment;
      break;
    }
    chunk_corrections(fragment, cls);
    falling_question(fragment);
    text += with_marks(fragment, cls);
  }
  const size_t length = text.size() < static_cast<size_t>(PRP_TEXT) ? text.size() : PRP_TEXT;
  std::memcpy(out, text.data(), length);
  return static_cast<int>(length);
}
