// The allophone transcription of one word: its syllable distances settled
// (unstressed clitics numbered from their neighbours), then letter by letter
// the Russian letter-to-sound rules: iotated vowels, vowel reduction, the
// hard vowel after Ж Ш Ц, affricate merges and cluster simplifications,
// palatalisation, regressive voicing and devoicing, final devoicing and a
// few word readings. Rules look at the previous letter (perhaps of the
// word before) and up to ten following letters (across words while no pause
// intervenes). Allophone letters are cp866 capitals; х ц ч щ (small) stand
// for the voiced counterparts of Х Ц Ч Щ.
#include <cstring>
#include <string>

#include "volgrin/volgrin_analysis.h"
#include "volgrin/volgrin_stage_texts.h"
#include "volgrin/volgrin_stages.h"

namespace {

// cp866 capitals.
constexpr uint8_t A = 0x80, B = 0x81, V = 0x82, G = 0x83, D = 0x84, E = 0x85, ZH = 0x86, Z = 0x87, I = 0x88, J = 0x89,
                  K = 0x8A, L = 0x8B, N = 0x8D, O = 0x8E, P = 0x8F, R = 0x90, S = 0x91, T = 0x92, U = 0x93, F = 0x94,
                  H = 0x95, C = 0x96, CH = 0x97, SH = 0x98, SC = 0x99, Y = 0x9B, EH = 0x9D, YU = 0x9E, YA = 0x9F;
// Ё lies outside the run of capitals from 0x80 to 0x9F, so range tests on capitals miss it and it
// needs its own case.
constexpr uint8_t YO = 0xF0;
// The voiced counterparts of Х Ц Ч Щ (small letters).
constexpr uint8_t H_V = 0xE5, C_V = 0xE6, CH_V = 0xE7, SC_V = 0xE9;

constexpr int kAhead = 11;

// Stands for a neighbour that does not exist, so that the rules can read Letter without testing
// for null.
const VolgrinLetter kBlank = [] {
  VolgrinLetter l;
  l.Letter = ' ';
  return l;
}();

bool is_sign(const VolgrinLetter& l) { return l.Kind == 2 || l.Kind == 8; }
bool is_vowel(const VolgrinLetter& l) { return (l.Flags & VOLGRIN_L_VOWEL) != 0; }
bool is_consonant(const VolgrinLetter& l) { return (l.Flags & VOLGRIN_L_CONSONANT) != 0 && !is_sign(l); }
bool stressed(const VolgrinLetter& l) { return (l.Flags & VOLGRIN_L_STRESS) != 0 || (l.Secondary & 1) != 0; }
bool one_of(uint8_t c, std::initializer_list<uint8_t> set) {
  for (uint8_t x : set) {
    if (c == x) return true;
  }
  return false;
}
// Й can carry the voiced flag but has no voiceless partner; without the exclusion it would enter
// the devoicing rule.
bool voiced_obstruent(const VolgrinLetter& l) { return (l.Flags & VOLGRIN_L_VOICED) != 0 && l.Letter != J; }
bool voiceless(const VolgrinLetter& l) { return (l.Flags & VOLGRIN_L_VOICELESS) != 0; }

uint8_t voiced_of(uint8_t c) {
  switch (c) {
    case P: return B;
    case T: return D;
    case K: return G;
    case S: return Z;
    case F: return V;
    case SH: return ZH;
    case CH: return CH_V;
    case SC: return SC_V;
    case H: return H_V;
    case C: return C_V;
    default: return 0;
  }
}

uint8_t voiceless_of(uint8_t c) {
  switch (c) {
    case B: return P;
    case Z: return S;
    case ZH: return SH;
    case G: return K;
    case V: return F;
    case D: return T;
    // Й maps to itself rather than to 0, so that devoice_back passes over it instead of stopping.
    case J: return J;
    default: return 0;
  }
}

// Changes the letter in the sentence's own table, so letters handled later see the new sound. The
// flags change even where no partner letter exists.
void voice(VolgrinLetter& l) {
  if (const uint8_t v = voiced_of(l.Letter)) l.Letter = v;
  l.Flags = static_cast<uint8_t>((l.Flags | VOLGRIN_L_VOICED) & ~VOLGRIN_L_VOICELESS);
}

void devoice_letter(VolgrinLetter& l) {
  if (const uint8_t v = voiceless_of(l.Letter)) l.Letter = v;
  if (l.Letter != J) l.Flags = static_cast<uint8_t>((l.Flags | VOLGRIN_L_VOICELESS) & ~VOLGRIN_L_VOICED);
}

// The word's letters and its place in the sentence.
class WordView {
 public:
  WordView(Canal* canal, int w) : m_canal(canal), m_w(w) {}

  // A word number outside the table counts as a word without letters, which lets the walks across
  // words run without range checks.
  int count(int w) const {
    return w >= 1 && w < static_cast<int>(m_canal->Abz.size()) ? m_canal->Abz[static_cast<size_t>(w)].Count : 0;
  }
  int count() const { return count(m_w); }
  // Gives a writable reference into the table without a range check; the indexes must come from
  // count.
  VolgrinLetter& at(int w, int i) const { return m_canal->Abz[static_cast<size_t>(w)].W[static_cast<size_t>(i)]; }
  VolgrinLetter& at(int i) const { return at(m_w, i); }
  uint32_t stress_word() const { return m_canal->Abz[static_cast<size_t>(m_w)].Stress; }
  bool has_mark() const { return stress_word() != 0; }
  // The low four bits of the word's stress value hold the main stress; has_mark also accepts the
  // bits above them.
  bool has_main() const { return (stress_word() & 15) != 0; }
  int words() const { return std::min<int>(m_canal->WordCount, static_cast<int>(m_canal->Abz.size()) - 1); }
  int index() const { return m_w; }
  bool pause_after(int w) const { return w >= words() || volgrin_pause(m_canal, w)[0] != '\0'; }
  bool pause_before() const { return m_w == 1 || volgrin_pause(m_canal, m_w - 1)[0] != '\0'; }
  bool pause_after() const { return pause_after(m_w); }

  // The next letter after (w, i), skipping signs; across words while the
  // word passed has no pause mark.
  bool next(int* w, int* i) const {
    // Works on copies, so the caller's position stays as it was when no letter follows. The outer
    // loop also passes words that have no letters left.
    int ww = *w;
    int ii = *i + 1;
    for (;;) {
      while (ii < count(ww) && is_sign(at(ww, ii))) ++ii;
      if (ii < count(ww)) break;
      if (ww >= words() || volgrin_pause(m_canal, ww)[0] != '\0') return false;
      ++ww;
      ii = 0;
    }
    *w = ww;
    *i = ii;
    return true;
  }
  // The previous letter, skipping signs, across words without a check.
  VolgrinLetter previous(int i, bool* same_word) const {
    // Unlike next, this goes back over a pause too; rules that need joined words test pause_before
    // themselves. With no letter before, same_word is left untouched.
    int ww = m_w;
    int ii = i - 1;
    for (;;) {
      while (ii >= 0 && is_sign(at(ww, ii))) --ii;
      if (ii >= 0) break;
      if (ww <= 1) return kBlank;
      --ww;
      ii = count(ww) - 1;
    }
    *same_word = ww == m_w;
    return at(ww, ii);
  }
  // The word's form without marks, small letters (the letter tables keep
  // capitals).
  std::string lower_text() const {
    std::string out;
    for (int i = 0; i < count(); ++i) {
      const uint8_t c = at(i).Letter;
      out += static_cast<char>(c >= 0x80 && c <= 0x8F ? c + 0x20 : c >= 0x90 && c <= 0x9F ? c + 0x50 : c == YO ? 0xF1 : c);
    }
    return out;
  }
  // Index of the last letter with the main stress; -1 when none.
  int main_stress() const {
    int s = -1;
    for (int i = 0; i < count(); ++i) {
      if ((at(i).Flags & VOLGRIN_L_STRESS) != 0) s = i;
    }
    return s;
  }
  Canal* canal() const { return m_canal; }

 private:
  Canal* m_canal;
  int m_w;
};

// --- Syllable distances of a word before its letters are transcribed.

int first_vowel(const WordView& v, int w) {
  for (int i = 0; i < v.count(w); ++i) {
    if (is_vowel(v.at(w, i))) return i;
  }
  return -1;
}

// Numbers vowels from the end of the word toward its start, one lower each time. With d 0, vowels
// at indexes 1 and 3 get -2 and -1; a vowel at index 0 gets -1 whatever the count.
void number_backwards(const WordView& v, int d) {
  int n = d;
  for (int i = v.count() - 1; i >= 0; --i) {
    if (!is_vowel(v.at(i))) continue;
    --n;
    v.at(i).Distance = static_cast<int8_t>(i == 0 ? -1 : n);
  }
}

// Settles the distances a word can take from itself: -1 for an unstressed vowel at its start, 4 or
// 5 for its last vowel, falling numbers back toward the stress, and 0 on the stress.
void common_step(const WordView& v) {
  const int n = v.count();
  if (n == 0) return;
  if (is_vowel(v.at(0)) && !stressed(v.at(0))) v.at(0).Distance = -1;
  int last_vowel = -1;
  for (int i = 0; i < n; ++i) {
    if (is_vowel(v.at(i))) last_vowel = i;
  }
  if (last_vowel >= 0 && !stressed(v.at(last_vowel))) {
    VolgrinLetter& l = v.at(last_vowel);
    if (last_vowel == n - 1) l.Distance = 4;
    const int j = n - 1;
    int start = -1;
    if (!is_consonant(v.at(j))) {
      // With the stress right before the last letter nothing is left to number, and a start of -2
      // keeps the loop below from running.
      if (j >= 1 && stressed(v.at(j - 1))) {
        start = -2;
      } else if (j >= 1 && is_vowel(v.at(j - 1))) {
        v.at(j - 1).Distance = 5;
        start = last_vowel - 2;
      } else {
        start = last_vowel - 1;
      }
    } else {
      l.Distance = 5;
      start = last_vowel - 1;
    }
    int d = l.Distance;
    for (int i = start; i >= 1; --i) {
      if (!is_vowel(v.at(i))) continue;
      if (stressed(v.at(i))) break;
      // Each vowel further back gets one less until the stress: with a final vowel at 4, the vowel
      // before it gets 3. The loop stops at index 1, so a first letter keeps its -1.
      v.at(i).Distance = static_cast<int8_t>(--d);
    }
  }
  if (v.has_main()) {
    for (int i = 0; i < n; ++i) {
      if (stressed(v.at(i))) v.at(i).Distance = 0;
    }
  }
}

// A word with a stress mark is numbered by itself. One without leans on a neighbour: forward on
// the word after it, or back on the word before it. A word between two pauses has no neighbour and
// is numbered by itself too.
void settle_distances(const WordView& v) {
  if (v.has_mark()) {
    common_step(v);
    return;
  }
  const std::string text = v.lower_text();
  const bool proclitic = !text.empty() && std::strstr(volgrin_tr_proclitics[0], text.c_str()) != nullptr;
  enum { kForward, kEnclitic } path = kEnclitic;
  if (proclitic || v.pause_before()) {
    if (v.pause_after()) {
      common_step(v);
      return;
    }
    path = kForward;
  }
  // These flags keep the two directions from handing the word to each other forever; once both
  // have failed it is numbered from 0.
  bool forward_tried = false;
  bool enclitic_tried = false;
  for (;;) {
    if (path == kForward) {
      if (v.index() >= v.words()) {
        common_step(v);
        return;
      }
      if (forward_tried && enclitic_tried) {
        number_backwards(v, 0);
        return;
      }
      forward_tried = true;
      for (int u = v.index() + 1; u <= v.words(); ++u) {
        const int f = first_vowel(v, u);
        if (f < 0) {
          number_backwards(v, 0);
          return;
        }
        const VolgrinLetter& l = v.at(u, f);
        if (l.Distance != 0 || stressed(l)) {
          // The word counts down from the vowel it leans on: before a stressed vowel at 0 its last
          // vowel gets -1, before one at -1 it gets -2.
          number_backwards(v, l.Distance);
          return;
        }
      }
      path = kEnclitic;
      continue;
    }
    enclitic_tried = true;
    int d = 0;
    if (v.index() > 1) {
      for (int i = v.count(v.index() - 1) - 1; i >= 0; --i) {
        if (is_vowel(v.at(v.index() - 1, i))) {
          d = v.at(v.index() - 1, i).Distance;
          break;
        }
      }
    }
    // A negative distance means the word before itself stands ahead of a stress, so it offers
    // nothing to lean back on.
    if (d < 0) {
      if (forward_tried) {
        number_backwards(v, 0);
        return;
      }
      path = kForward;
      continue;
    }
    // Vowels continue the count of the word before: after a last vowel at 4 the first one gets 5,
    // and after a stressed one at 0 it gets 2.
    int n = std::max(d, 1) + 1;
    bool any = false;
    for (int i = 0; i < v.count(); ++i) {
      if (is_vowel(v.at(i))) {
        v.at(i).Distance = static_cast<int8_t>(n++);
        any = true;
      }
    }
    if (any) v.at(0).Distance = 5;
    return;
  }
}

// --- The letter rules.

struct Window {
  // The previous letter is a copy, while the letters ahead are pointers into the table, so the
  // window must be built again for each letter.
  VolgrinLetter prev = kBlank;
  bool prev_same_word = false;
  VolgrinLetter* ahead[kAhead] = {};  // next letters; null past the end
  int ahead_word[kAhead] = {};
  int ahead_index[kAhead] = {};
  const VolgrinLetter& next(int k) const { return ahead[k] != nullptr ? *ahead[k] : kBlank; }
};

// Collects the letters around letter i with signs left out. A pause or the end of the sentence
// ends the collection, and the places after it stay null.
Window window_at(const WordView& v, int i) {
  Window win;
  win.prev = v.previous(i, &win.prev_same_word);
  int w = v.index();
  int ii = i;
  for (int k = 0; k < kAhead && v.next(&w, &ii); ++k) {
    win.ahead[k] = &v.at(w, ii);
    win.ahead_word[k] = w;
    win.ahead_index[k] = ii;
  }
  return win;
}

// From next letter `from` on, while consonants: a voiced one other than В
// and Й makes the cluster voiced, a voiceless one unvoiced; a sonorant
// ends the walk.
bool voiced_cluster(const Window& win, int from) {
  for (int k = from; k < kAhead && k < from + 12; ++k) {
    const VolgrinLetter& l = win.next(k);
    // The order of the tests decides: В passes all of them and the walk goes on, so В before З
    // counts as voiced, while В before a vowel does not.
    if (!is_consonant(l) || (l.Flags & VOLGRIN_L_SONORANT) != 0) return false;
    if (voiceless(l)) return false;
    if ((l.Flags & VOLGRIN_L_VOICED) != 0 && l.Letter != V && l.Letter != J) return true;
  }
  return false;
}

bool in_text(const char* list, const std::string& word) {
  // strstr finds an empty word in any list, so it is excluded. The word may match inside a longer
  // entry.
  return !word.empty() && std::strstr(list, word.c_str()) != nullptr;
}

// Turns one word into allophone entries: run settles the distances, takes each letter with a fresh
// window, lets vowel or consonant fill an Entry, and store appends it to Allo. The rules also
// rewrite letters in the table, so the letters must be taken from left to right.
class Transcriber {
 public:
  Transcriber(Canal* canal, int w) : m_view(canal, w), m_canal(canal), m_w(w) {
    char bare[VOLGRIN_WORD];
    volgrin_bare_word(volgrin_word(canal, w), bare, sizeof bare);
    char lower[VOLGRIN_WORD];
    volgrin_lower_copy(lower, bare, sizeof lower);
    m_text = lower;
  }

  void run() {
    settle_distances(m_view);
    const int n = m_view.count();
    int consumed_next = 0;
    // Starts after the letters that the last entry of the word before has already taken.
    for (int i = std::min<int>(m_canal->NextLetter, n); i < n; ++i) {
      VolgrinLetter& l = m_view.at(i);
      if (is_sign(l)) continue;
      if (m_canal->AlloCount >= VOLGRIN_ALLO) break;
      Window win = window_at(m_view, i);
      Entry out;
      int consume = 0;
      if (is_vowel(l)) {
        vowel(l, i, win, &out);
      } else {
        consume = consonant(l, i, win, &out);
      }
      store(l, out);
      // Letters taken into this entry are skipped; one of the next word
      // is left out of it.
      for (int k = 0; k < consume && k < kAhead && win.ahead[k] != nullptr; ++k) {
        if (win.ahead_word[k] == m_w) {
          // The loop's own increment then steps past the taken letter.
          i = win.ahead_index[k];
        } else if (win.ahead_word[k] == m_w + 1) {
          // A taken letter at index 0 of the next word gives 1, the index at which that word's
          // transcription has to start.
          consumed_next = win.ahead_index[k] + 1;
        }
      }
    }
    // Written even when nothing was taken, so that an old value cannot shorten the next word.
    m_canal->NextLetter = consumed_next;
    if (m_canal->AlloCount > 0) {
      VolgrinAllo& last = m_canal->Allo[m_canal->AlloCount - 1];
      const int phones = static_cast<int>(std::strlen(last.Letters));
      if (phones > 0) last.Info[phones - 1] |= VOLGRIN_A_LAST;
      if (volgrin_pause(m_canal, m_w)[0] != '\0') last.PauseFlag |= 1;
    }
  }

 private:
  // The sounds made from one letter or merged group; info[k] belongs to letters[k].
  struct Entry {
    std::string letters;
    uint32_t info[VOLGRIN_ALLO_PHONES] = {};
  };

  bool first_letter(int i) const { return i == 0; }
  // The window leaves signs out, so a sign before the vowel has to be looked up in the table
  // itself.
  bool after_sign(int i) const { return i > 0 && is_sign(m_view.at(i - 1)); }
  bool hard_consonant_before_word(const Window& win) const {
    return !win.prev_same_word && is_consonant(win.prev) && (win.prev.Flags & VOLGRIN_L_SOFT) == 0 &&
           !m_view.pause_before();
  }

  // Picks the vowel's sounds first and its information word after them, because unstressed may
  // still change the letter's distance, which the information word reads.
  void vowel(VolgrinLetter& l, int i, const Window& win, Entry* out) {
    const uint8_t c = l.Letter;
    const bool phrase_start = i == 0 || m_view.pause_before();
    bool is_stressed = stressed(l);
    // A word of one or two letters between pauses is read as stressed, mark or no mark.
    if (m_view.count() < 3 && phrase_start && m_view.pause_after()) is_stressed = true;
    const bool prev_consonant = win.prev_same_word && is_consonant(win.prev);
    const bool prev_vowel = win.prev_same_word && is_vowel(win.prev);
    const bool sign = after_sign(i);
    const bool start = first_letter(i);
    std::string o(1, static_cast<char>(c));
    auto s = [](std::initializer_list<uint8_t> letters) {
      std::string r;
      for (uint8_t x : letters) r += static_cast<char>(x);
      return r;
    };
    // Set by the consonant rule for Т С Я, where Я sounds as a plain А.
    if (m_read_as_a == i) {
      o = s({A});
    } else if (is_stressed) {
      // Я, Ю and Ё get an Й in front unless a consonant comes directly before: at the start of a
      // word Я gives Й А, after a consonant just А.
      const bool iotated = start || prev_vowel || sign || !prev_consonant;
      if (c == YA) o = iotated ? s({J, A}) : s({A});
      else if (c == YU) o = iotated ? s({J, U}) : s({U});
      else if (c == YO) o = iotated ? s({J, O}) : s({O});
      else if (c == E) o = start || sign || (prev_vowel && win.prev.Letter != Y) ? s({J, E}) : s({E});
      else if (c == O && sign) o = s({J, O});
      else if (c == I && (one_of(win.prev.Letter, {ZH, SH, C}) && win.prev_same_word)) o = s({Y});
      else if (c == I && start && hard_consonant_before_word(win)) o = s({Y});
      else if (c == I && sign && m_view.count() > 1) o = s({J, I});
      else if (c == EH) o = s({E});
    } else {
      o = unstressed(l, i, win);
    }
    out->letters = o;
    // The vowel's information word.
    uint32_t info = VOLGRIN_A_VOWEL;
    const uint8_t phone = static_cast<uint8_t>(o.back());
    if (is_stressed) {
      // At least 1, so a stressed vowel never looks unstressed when the word's main stress bits
      // are 0.
      if ((l.Flags & VOLGRIN_L_STRESS) != 0) info |= std::max<uint32_t>(1, m_view.stress_word() & 15);
      else if ((l.Secondary & 1) != 0) info |= VOLGRIN_A_SECONDARY;
      else info |= 1;
    } else {
      int d = l.Distance;
      // Distances are narrowed to the few values the codes use: an А at -3 becomes -2, other
      // vowels before the stress become -1.
      if (d < 0) {
        if (phone == A && d < -2) d = -2;
        if (one_of(phone, {U, Y, I, E, O})) d = -1;
      } else if (d > 0) {
        if (phone == A) d = is_consonant(win.next(0)) || one_of(win.next(0).Letter, {YU, YA}) ? 5 : 4;
        if (one_of(phone, {U, Y, I, E, O})) d = 4;
      }
      // Packed as four bits in two's complement, -2 giving 0xE0; distance_of in the timing stage
      // unpacks it.
      info |= (static_cast<uint32_t>(d) & 0xF) << 4;
    }
    if (i == m_view.count() - 1 && m_view.pause_after()) info |= VOLGRIN_A_FINAL;
    // The vowel is the last sound of the entry, so with a leading Й its information goes to index
    // 1 and index 0 holds the Й.
    out->info[o.size() - 1] = info;
    if (static_cast<uint8_t>(o[0]) == J && o.size() > 1) out->info[0] |= VOLGRIN_A_SOFT;
  }

  std::string unstressed(VolgrinLetter& l, int i, const Window& win) {
    const uint8_t c = l.Letter;
    const bool prev_consonant = win.prev_same_word && is_consonant(win.prev);
    const bool prev_hard = prev_consonant && (win.prev.Flags & VOLGRIN_L_SOFT) == 0;
    const bool prev_vowel = win.prev_same_word && is_vowel(win.prev);
    const bool sign = after_sign(i);
    const bool start = first_letter(i);
    const int stress = m_view.main_stress();
    // main_stress gives -1 for a word without one, so none of its vowels counts as before the
    // stress.
    const bool before_stress = stress > i;
    auto one = [](uint8_t x) { return std::string(1, static_cast<char>(x)); };
    auto two = [](uint8_t x, uint8_t y) { return std::string{static_cast<char>(x), static_cast<char>(y)}; };
    // Comes first because it overrides the rules of the single letters: after Ч and past the
    // stress, vowels other than У and Ю sound as И.
    if (l.Distance >= 1 && win.prev_same_word && win.prev.Letter == CH && c != U && c != YU) return one(I);
    if (c == O) return l.Kind == 4 ? one(O) : one(A);
    if (c == EH) return prev_hard || before_stress ? one(Y) : one(I);
    if (c == A) return prev_consonant && (win.prev.Flags & VOLGRIN_L_SOFT) != 0 ? one(I) : one(A);
    if ((c == E || c == I) && win.prev_same_word && one_of(win.prev.Letter, {SH, ZH, C})) {
      // The table is changed too, so that the following letters see a Ы before them.
      l.Letter = Y;
      return one(Y);
    }
    if (c == YA) {
      if (start) return two(J, I);
      if (sign || prev_vowel) return two(J, E);
      if (!m_view.has_mark()) {
        if (in_text(volgrin_tr_dlya[0], m_text)) {
          // The caller reads the distance after this returns, so the value set here reaches the
          // information word.
          l.Distance = 4;
          return one(E);
        }
        return one(I);
      }
      return l.Distance >= 1 ? one(E) : one(I);
    }
    if (c == E || c == YO) {
      // A word's first Е or Ё keeps its й whatever ends the word before
      // (его, ещё, в Европе), unlike И, which a hard consonant before it
      // makes Ы.
      if (start) return two(J, I);
      const bool last = i == m_view.count() - 1;
      // After a sign or a vowel of the word the vowel keeps its й (поезд,
      // читает), as Я and Ю do.
      if (!m_view.has_mark() || before_stress || !last) return sign || prev_vowel ? two(J, I) : one(I);
      // This is the last letter, at or after the stress: it stays Е, with Й in front after a vowel
      // or a sign.
      return prev_vowel || sign ? two(J, E) : one(E);
    }
    if (c == YU) return start || prev_vowel || sign ? two(J, U) : one(U);
    if (c == I) {
      if (start && hard_consonant_before_word(win)) {
        l.Letter = Y;
        return one(Y);
      }
      return one(I);
    }
    return one(c);
  }

  bool soft_consonant(const VolgrinLetter& l, int i, const Window& win) const {
    const uint8_t c = l.Letter;
    // Letters that are soft or hard by nature come before the flag and the neighbours, which
    // cannot change them.
    if (one_of(c, {CH, SC, J, CH_V, SC_V})) return true;
    if (one_of(c, {ZH, SH, C, C_V})) return false;
    if ((l.Flags & VOLGRIN_L_SOFT) != 0) return true;
    auto softening = [](uint8_t x) { return one_of(x, {YA, E, YO, I, YU}); };
    // Looks at the very next place in the table, so a sign between the consonant and the vowel
    // hides the vowel from this test.
    if (i + 1 < m_view.count() && softening(m_view.at(i + 1).Letter)) return true;
    const VolgrinLetter& next = win.next(0);
    if (win.ahead[0] != nullptr && win.ahead_word[0] == m_w && is_consonant(next)) {
      if (c == N && next.Letter == CH) return true;
      // С З Н Т Д take the softness of a soft consonant after them; Ж Ш Ц
      // are hard whatever follows, and Ч Щ Й soften nothing here.
      if (one_of(c, {S, Z, N, T, D}) && !one_of(next.Letter, {ZH, SH, C, C_V, CH, SC, J})) {
        const int k = win.ahead_index[0];
        if ((next.Flags & VOLGRIN_L_SOFT) != 0) return true;
        if (k + 1 < m_view.count() && softening(m_view.at(k + 1).Letter)) return true;
      }
    }
    return false;
  }

  // The consonant rules; returns how many following letters the entry
  // takes.
  int consonant(VolgrinLetter& l, int i, const Window& win, Entry* out) {
    const VolgrinLetter& n1 = win.next(0);
    const VolgrinLetter& n2 = win.next(1);
    const bool last_letter = (l.Flags & VOLGRIN_L_LAST) != 0 || i == m_view.count() - 1;
    const bool before_pause = last_letter && m_view.pause_after();
    // Replaces the entry's sounds and adds the flags to each; the count returned beside it says
    // how many letters ahead belong to the entry.
    auto set = [&](std::initializer_list<uint8_t> letters, uint32_t flags) {
      out->letters.clear();
      for (uint8_t x : letters) out->letters += static_cast<char>(x);
      for (size_t k = 0; k < out->letters.size(); ++k) out->info[k] |= flags;
    };
    const uint8_t c = l.Letter;
    // The merges stand before the voicing rule because they replace two letters at once. The next
    // letter may belong to the next word, and run then tells that word to skip it.
    if ((c == S || c == Z) && n1.Letter == SH) return set({SH, SH}, 0), 1;
    if ((c == S || c == Z) && n1.Letter == ZH) return set({ZH, ZH}, 0), 1;
    if ((c == T || c == D) && n1.Letter == CH) {
      // The cluster is judged from the letter after Ч, since Ч itself goes into this entry.
      voiced_cluster(win, 1) ? set({CH_V, CH_V}, VOLGRIN_A_MERGED) : set({CH, CH}, VOLGRIN_A_MERGED);
      soften(out);
      return 1;
    }
    if ((c == S && (n1.Letter == CH || n1.Letter == SC)) || ((c == Z || c == ZH) && n1.Letter == CH)) {
      voiced_cluster(win, 1) ? set({SC_V}, VOLGRIN_A_MERGED) : set({SC}, VOLGRIN_A_MERGED);
      soften(out);
      return 1;
    }
    // Signs are not in the window, so a soft sign between Т and С does not matter. С is taken, and
    // Я follows as an entry of its own.
    if (c == T && n1.Letter == S && n2.Letter == YA && win.ahead_word[1] == m_w) {
      set({C, C}, 0);
      m_read_as_a = win.ahead_index[1];
      return 1;
    }
    if ((c == T || c == D) && n1.Letter == S && is_consonant(n2)) {
      voiced_cluster(win, 2) ? set({C_V, C_V}, VOLGRIN_A_MERGED) : set({C, C}, VOLGRIN_A_MERGED);
      return 1;
    }
    // Before a vowel С is not taken and gets its own entry, giving Ц С, whereas before a consonant
    // both become one long Ц.
    if ((c == T || c == D) && n1.Letter == S && is_vowel(n2)) {
      voiced_cluster(win, 2) ? set({C_V}, 0) : set({C}, 0);
      return 0;
    }
    if ((c == T || c == D) && n1.Letter == C) {
      voiced_cluster(win, 1) ? set({C_V, C_V}, VOLGRIN_A_MERGED) : set({C, C}, VOLGRIN_A_MERGED);
      return 1;
    }
    if (c == CH && n1.Letter == T && n2.Letter == O) return set({SH}, 0), 0;
    if (c == CH && n1.Letter == N && in_text(volgrin_tr_konechno[0], m_text)) return set({SH}, 0), 0;
    if (c == G && n1.Letter == O && m_text.find(volgrin_tr_kogo[0]) != std::string::npos) return set({V}, 0), 0;
    // In an ending like ого or его, Г sounds as В. Ы is accepted before it because an unstressed Е
    // may already have been rewritten.
    if (c == G && i > 0 && i + 2 == m_view.count() && one_of(m_view.at(i - 1).Letter, {O, E, Y}) &&
        m_view.at(i + 1).Letter == O && !in_text(volgrin_tr_nemnogo[0], m_text)) {
      return set({V}, 0), 0;
    }
    // Taking the next word's first Р makes run set NextLetter to 1, so the sound is not produced
    // twice.
    if (c == R && last_letter && n1.Letter == R && win.ahead_word[0] != m_w) return set({R, R}, 0), 1;
    if (c == S && n1.Letter == S && win.ahead_word[0] == m_w && is_consonant(n2)) {
      set({S}, 0);
      return 1;
    }
    // Missing letters have word number 0, which no transcribed word has, so this also shows that
    // both letters exist.
    if (!last_letter && win.ahead_word[0] == m_w && win.ahead_word[1] == m_w) {
      if (c == L && n1.Letter == N && n2.Letter == C) return set({N}, 0), 1;
      // Т is dropped: the entry holds С and Л and takes two letters, as in счастливый.
      if (c == S && n1.Letter == T && n2.Letter == L) return set({S, L}, 0), 2;
      if (c == S && n1.Letter == T && n2.Letter == N) return set({S, N}, 0), 2;
      // As in сердце: Д is taken and falls silent, and Ц follows as its own entry.
      if (c == R && n1.Letter == D && n2.Letter == C) return set({R}, 0), 1;
    }
    // Voicing and devoicing; a changed letter goes through the rules again.
    if (voiced_obstruent(l) && !m_devoiced) {
      bool devoice = false;
      for (int k = 0; k < kAhead; ++k) {
        const VolgrinLetter& x = win.next(k);
        if (!is_consonant(x) || (x.Flags & VOLGRIN_L_SONORANT) != 0) break;
        if (voiceless(x)) {
          devoice = true;
          break;
        }
        if ((x.Flags & VOLGRIN_L_VOICED) != 0 && x.Letter != V) break;
      }
      const bool exception = in_text(volgrin_tr_devoicing[0], m_text);
      // A word's last consonant keeps its voice only before a voiced
      // obstruent that voices (not В or Й: поезд в Москву).
      if (!devoice && last_letter && m_view.count() > 1 && !exception && !voiced_cluster(win, 0)) devoice = true;
      // Unlike the test before it, this one also covers words of a single letter.
      if (!devoice && before_pause && !exception) devoice = true;
      if (devoice) {
        // Set before the rules run again, so the changed letter cannot enter this branch a second
        // time.
        m_devoiced = true;
        devoice_letter(l);
        devoice_back();
        return consonant(l, i, win, out);
      }
    } else if (voiceless(l) && !before_pause && !m_voiced && voiced_cluster(win, 0)) {
      // The counterpart of devoicing: С before Д becomes З and goes through the merges again as З.
      m_voiced = true;
      voice(l);
      return consonant(l, i, win, out);
    }
    set({c}, 0);
    if (soft_consonant(l, i, win)) out->info[0] |= VOLGRIN_A_SOFT;
    return 0;
  }

  static void soften(Entry* out) {
    for (size_t k = 0; k < out->letters.size(); ++k) out->info[k] |= VOLGRIN_A_SOFT;
  }

  // A devoiced letter devoices the voiced allophones before it back to a
  // vowel or a letter without a voiceless partner.
  void devoice_back() {
    // Walks back through the entries already stored for this word, since Allo is emptied before
    // each word; sounds of the word before stay as they are.
    for (int e = m_canal->AlloCount - 1; e >= 0; --e) {
      VolgrinAllo& a = m_canal->Allo[e];
      for (int k = static_cast<int>(std::strlen(a.Letters)) - 1; k >= 0; --k) {
        if ((a.Info[k] & VOLGRIN_A_VOWEL) != 0) return;
        const uint8_t v = voiceless_of(static_cast<uint8_t>(a.Letters[k]));
        if (v == 0) return;
        a.Letters[k] = static_cast<char>(v);
      }
    }
  }

  void store(const VolgrinLetter& l, const Entry& out) {
    // Both marks belong to a single letter and are cleared before the early return, so the next
    // letter can change its voice again.
    m_devoiced = false;
    m_voiced = false;
    if (out.letters.empty()) return;
    VolgrinAllo& a = m_canal->Allo[m_canal->AlloCount++];
    a = VolgrinAllo{};
    // Sounds beyond the room of an entry are dropped.
    const size_t n = std::min<size_t>(out.letters.size(), VOLGRIN_ALLO_PHONES);
    for (size_t k = 0; k < n; ++k) {
      a.Letters[k] = out.letters[k];
      a.Info[k] = out.info[k];
      a.Energy[k] = l.Energy;
      // Duration carries the accent percentage for now; volgrin_allophone_timing reads it for
      // stressed vowels and writes the real duration in its place.
      a.Duration[k] = l.Accent;
      if ((out.info[k] & VOLGRIN_A_VOWEL) != 0) {
        for (int p = 0; p < 3; ++p) a.Pitch[k][p] = l.Pitch[p];
      }
    }
  }

  WordView m_view;
  Canal* m_canal;
  int m_w;
  std::string m_text;
  // Index of the Я to be read as А, -1 when there is none.
  int m_read_as_a = -1;
  bool m_devoiced = false;
  bool m_voiced = false;
};

}  // namespace

// Replaces the contents of Allo with the entries of one word. NextLetter passes between calls, so
// words that follow each other have to be transcribed in sentence order.
void volgrin_transcribe_word(Canal* canal, int word) {
  for (VolgrinAllo& a : canal->Allo) a = VolgrinAllo{};
  canal->AlloCount = 0;
  if (word < 1 || word >= static_cast<int>(canal->Abz.size())) {
    // A word number outside the sentence leaves no entries and drops any letters still marked as
    // taken.
    canal->NextLetter = 0;
    return;
  }
  Transcriber(canal, word).run();
}
