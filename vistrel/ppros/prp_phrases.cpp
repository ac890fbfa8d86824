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

// The previous word takes the class: the stretch from its start to k-3
// moves two places right and "|$" is written at its start.
void move_class(Fragment& f, size_t previous, size_t k) {
  std::memmove(&f[previous + 2], &f[previous], k - 2 - previous);
  f[previous] = '|';
  f[previous + 1] = '$';
}

void chunk_corrections(Fragment& f, const unsigned char* cls) {
  const std::vector<WordStart> starts = word_starts(f, cls);
  for (size_t w = 1; w < starts.size(); ++w) {
    const size_t k = starts[w].at;
    if (!starts[w].tagged || k <= 4) continue;
    const size_t previous = starts[w - 1].at;
    const bool after_n = f[k - 5] == kN && one_of(f[k - 4], "Iae");
    if (after_n && word_is(f, k, {kJ, kStressLast, kE, kS, kT})) {
      move_class(f, previous, k);
    } else if (((f[k - 5] == kN && f[k - 4] == kE) || f[k - 5] == kNj || f[k - 4] == kI) &&
               word_is(f, k, {kS, kStressLast, kO, kNasal})) {
      move_class(f, previous, k);
    } else if (cls[f[k - 4]] != 0 && f[k - 3] == '=' && f[k - 2] == '&' && word_is(f, k, {kK, kT})) {
      f[k - 2] = '|';
    }
  }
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
