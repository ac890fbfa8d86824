// The sentence driver: the sentence text cut into words (with the "&"
// marks of kept items and the punctuation after each word), line-break
// hyphens, hyphenated words and dashes settled, manual stress recorded and
// restored, every word analysed, capital abbreviations spelled out, the
// analyses' codes renumbered, and the later stages run in order.
#include <cstring>
#include <new>

#include "base/bounded.h"
#include "volgrin/volgrin_analysis.h"
#include "volgrin/volgrin_stages.h"
#include "volgrin/volgrin_strings.h"

namespace {

VolgrinWordInfo& info_of(Canal* canal, int w) { return canal->WordInfo[static_cast<size_t>(w)]; }
uint8_t* stress_of(Canal* canal, int w) { return canal->WordStress.data() + static_cast<size_t>(w) * 3; }

bool is_blank(char c) { return c == ' ' || c == '\t'; }

void set_word(Canal* canal, int w, const char* text) {
  kvx::bounded_copy(volgrin_word(canal, w), VOLGRIN_WORD, text);
}

// Moves the words from `from` to WordCount up by one place; the record
// left behind keeps its data but no marks.
void open_place(Canal* canal, int from) {
  for (int j = canal->WordCount; j >= from; --j) {
    canal->Words[static_cast<size_t>(j + 1)] = canal->Words[static_cast<size_t>(j)];
    canal->WordInfo[static_cast<size_t>(j + 1)] = canal->WordInfo[static_cast<size_t>(j)];
  }
  info_of(canal, from).Marks = 0;
  ++canal->WordCount;
}

// Line-break hyphen: the joined form when the lexicon knows it.
void join_line_break(Canal* canal, int w) {
  char* word = volgrin_word(canal, w);
  const int at = volgrin_char_index(word, VOLGRIN_LINE_HYPHEN);
  if (at < 0) return;
  char joined[VOLGRIN_WORD];
  kvx::bounded_copy(joined, sizeof joined, word);
  volgrin_remove_chars(joined, at, 1);
  canal->CurWord = w;
  if (volgrin_lookup(canal, joined) != 0) set_word(canal, w, joined);
}

// A hyphenated word unknown as a whole, cut at its first hyphen into two
// words when both parts are known or either begins with a digit.
void split_hyphen(Canal* canal, int w) {
  const char* word = volgrin_word(canal, w);
  const int at = volgrin_char_index(word, '-');
  if (at < 0 || std::strpbrk(word, "<>") != nullptr) return;
  canal->CurWord = w;
  if (volgrin_lookup(canal, word) != 0) return;
  char left[VOLGRIN_WORD];
  char right[VOLGRIN_WORD];
  kvx::bounded_copy(left, sizeof left, word);
  left[at] = '\0';
  kvx::bounded_copy(right, sizeof right, word + at + 1);
  if (left[0] == '\0' || right[0] == '\0') return;
  const bool digits = (left[0] >= '0' && left[0] <= '9') || (right[0] >= '0' && right[0] <= '9');
  if (!digits && !(volgrin_lookup(canal, left) != 0 && volgrin_lookup(canal, right) != 0)) return;
  if (canal->WordCount >= VOLGRIN_MAX_WORDS) {
    // An 81st word: the word stays whole.
    volgrin_too_long(canal->Engine);
    return;
  }
  open_place(canal, w + 1);
  set_word(canal, w, left);
  set_word(canal, w + 1, right);
  kvx::bounded_copy(info_of(canal, w + 1).Punct, VOLGRIN_PUNCT, info_of(canal, w).Punct);
  kvx::bounded_copy(info_of(canal, w).Punct, VOLGRIN_PUNCT, "-");
}

// A word that is a dash alone goes; its kept items stay with the word
// before it.
void remove_dash(Canal* canal, int w) {
  if (std::strcmp(volgrin_word(canal, w), "-") != 0) return;
  info_of(canal, w - 1).Marks += info_of(canal, w).Marks;
  for (int j = w; j < canal->WordCount; ++j) {
    canal->Words[static_cast<size_t>(j)] = canal->Words[static_cast<size_t>(j + 1)];
    canal->WordInfo[static_cast<size_t>(j)] = canal->WordInfo[static_cast<size_t>(j + 1)];
  }
  info_of(canal, canal->WordCount) = VolgrinWordInfo{};
  volgrin_word(canal, canal->WordCount)[0] = '\0';
  --canal->WordCount;
  kvx::bounded_copy(info_of(canal, w - 1).Punct, VOLGRIN_PUNCT, " - ");
}

// The letter names of the capitals А to Я (">" after the stressed vowel).
const char* letter_name(uint8_t c) {
  static const char* const kNames[32] = {
      "\xA0>",     "\xA1\xED>",  "\xA2\xED>", "\xA3\xED>", "\xA4\xED>",     "\xA5>",     "\xA6\xA5>", "\xA7\xED>",
      "\xA8>",     "",           "\xAA\xA0>", "\xED>\xAB\xEC", "\xED>\xAC", "\xED>\xAD", "\xAE>",  "\xAF\xED>",
      "\xED>\xE0", "\xED>\xE1",  "\xE2\xED>", "\xE3>",     "\xED>\xE4",     "\xE5\xA0>", "\xE6\xA5>", "\xE7\xA5>",
      "\xE8\xA0>", "\xE9\xA0>",  "\xEA",      "\xEB>",     "\xEC",          "\xED>",     "\xEE>",     "\xEF>"};
  return kNames[c - 0x80];
}

int count_vowels(const char* word) {
  int n = 0;
  for (const char* c = word; *c != '\0'; ++c) n += volgrin_is_vowel(static_cast<uint8_t>(*c)) ? 1 : 0;
  return n;
}

void renumber_form(VolgrinAnalysis& a) {
  static const int kAdd[] = {81, 0, 8, 19, 45, 49, 59};
  if (a.Pos <= 6) {
    a.Form = static_cast<uint8_t>(a.Form + kAdd[a.Pos]);
    return;
  }
  if (a.Pos != 7) return;
  const int f = a.Form;
  if (f >= 1 && f <= 26) a.Form = static_cast<uint8_t>(f + 19);
  else if (f >= 27 && f <= 52) a.Form = static_cast<uint8_t>(f - 7);
  else if (f >= 53 && f <= 78) a.Form = static_cast<uint8_t>(f - 33);
  else if (f >= 79 && f <= 108) a.Form = static_cast<uint8_t>(f - 59);
  else if (f >= 109 && f <= 112) a.Form = static_cast<uint8_t>(f - 63);
  else if (f == 113) a.Form = 73;
}

void clean_punct(char* punct) {
  if (std::strcmp(punct, " - ") == 0) kvx::bounded_copy(punct, VOLGRIN_PUNCT, "_");
  int n = 0;
  for (int i = 0; punct[i] != '\0'; ++i) {
    if (punct[i] != ' ' && punct[i] != '"') punct[n++] = punct[i];
  }
  punct[n] = '\0';
  if (n == 0) kvx::bounded_copy(punct, VOLGRIN_PUNCT, " ");
}

bool ends_phrase(const Canal* canal, int w) {
  const char* p = volgrin_pause(canal, w);
  return p[0] != '\0' && std::strcmp(p, "(/)") != 0;
}

void run_stages(Canal* canal) {
  volgrin_collect_words(canal);
  volgrin_settle_words(canal);
  volgrin_manual_stress(canal);
  volgrin_analyse_words(canal);
  volgrin_prepare_words(canal);
  volgrin_choose(canal);
  std::fill(canal->WordLink.begin(), canal->WordLink.begin() + canal->WordCount + 1, ' ');
  volgrin_read_numbers(canal);
  volgrin_links_pauses(canal);
  volgrin_accent_levels(canal);
  volgrin_default_stress(canal);
  volgrin_build_abz(canal);
  volgrin_tune_types(canal);
  volgrin_intonation_marks(canal);
  volgrin_send_sentence(canal);
}

}  // namespace

bool volgrin_is_word_char(uint8_t c) {
  return (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xEF) || c == volgrin_cp::kYo || c == volgrin_cp::kYoCap ||
         (c >= '0' && c <= '9') || c == '<' || c == '>' || c == '-' || c == VOLGRIN_LINE_HYPHEN;
}

const char* volgrin_pause(const Canal* canal, int word) { return canal->WordPause[static_cast<size_t>(word)].data(); }

void volgrin_set_pause(Canal* canal, int word, const char* mark) {
  kvx::bounded_copy(canal->WordPause[static_cast<size_t>(word)].data(), sizeof(VolgrinPause), mark);
}

void volgrin_bare_word(const char* word, char* out, size_t size) {
  size_t n = 0;
  for (const char* c = word; *c != '\0' && n + 1 < size; ++c) {
    if (*c != '<' && *c != '>') out[n++] = *c;
  }
  out[n] = '\0';
}

std::string volgrin_bare(const Canal* canal, int w) {
  char out[VOLGRIN_WORD];
  volgrin_bare_word(volgrin_word(canal, w), out, sizeof out);
  return out;
}

int volgrin_in_words(const char* list, const char* word) {
  if (word[0] == '\0') return 0;
  char key[VOLGRIN_WORD + 2];
  key[0] = ' ';
  kvx::bounded_copy(key + 1, VOLGRIN_WORD, word);
  const size_t n = std::strlen(key);
  key[n] = ' ';
  key[n + 1] = '\0';
  return std::strstr(list, key) != nullptr ? 1 : 0;
}

void volgrin_sentence(Canal* canal) {
  if (canal->SentenceHook != nullptr) {
    canal->SentenceHook(canal);
    return;
  }
  volgrin_run_sentence(canal);
}

void volgrin_run_sentence(Canal* canal) {
  if (canal->WordInfo.size() < static_cast<size_t>(VOLGRIN_WORDS)) return;
  try {
    run_stages(canal);
  } catch (const std::bad_alloc&) {
    volgrin_memory_error(canal->Engine, "Canal->Abz");
    volgrin_free_abz(canal);
  }
  canal->SentLen = 0;
}

void volgrin_collect_words(Canal* canal) {
  const char* text = canal->SentText;
  // Step 1: the words counted, with a warning for each beyond the 80th.
  int counted = 0;
  bool in_word = false;
  size_t i = 0;
  while (is_blank(text[i])) ++i;
  while (text[i] == '&') ++i;
  for (; text[i] != '\0'; ++i) {
    const bool part = volgrin_is_word_char(static_cast<uint8_t>(text[i])) || text[i] == '&';
    if (part && !in_word && ++counted > VOLGRIN_MAX_WORDS) volgrin_too_long(canal->Engine);
    in_word = part;
  }
  // Step 2: the table cleared.
  canal->WordCount = 0;
  for (int w = 0; w < VOLGRIN_WORDS; ++w) {
    canal->Words[static_cast<size_t>(w)][0] = '\0';
    info_of(canal, w).Punct[0] = '\0';
    info_of(canal, w).Marks = 0;
    info_of(canal, w).NbAna = 0;
    volgrin_set_pause(canal, w, "");
    canal->WordLink[static_cast<size_t>(w)] = ' ';
  }
  std::fill(canal->WordStress.begin(), canal->WordStress.end(), 0);
  // Step 3: the words collected.
  i = 0;
  while (is_blank(text[i])) ++i;
  for (; text[i] == '&'; ++i) ++info_of(canal, 0).Marks;
  in_word = false;
  int current = 0;
  size_t length = 0;
  int marks = 0;
  for (; text[i] != '\0'; ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (volgrin_is_word_char(c) || c == '&') {
      if (!in_word) {
        if (canal->WordCount >= VOLGRIN_MAX_WORDS) {
          volgrin_too_long(canal->Engine);
          break;
        }
        current = ++canal->WordCount;
        length = 0;
        marks = 0;
        in_word = true;
      }
      char* word = volgrin_word(canal, current);
      if (c == '&') {
        info_of(canal, current).Marks = ++marks;
      } else if (length < VOLGRIN_WORD - 1) {
        word[length++] = static_cast<char>(c);
        word[length] = '\0';
      }
      continue;
    }
    in_word = false;
    char* punct = info_of(canal, current).Punct;
    const size_t n = std::strlen(punct);
    if (n < 4) {
      punct[n] = static_cast<char>(c);
      punct[n + 1] = '\0';
    }
  }
  // Step 4: the sentence's end after the last word.
  char* last = info_of(canal, canal->WordCount).Punct;
  std::memcpy(last, canal->SentEnd, 5);
  last[5] = '\0';
}

void volgrin_analyse_words(Canal* canal) {
  for (int w = 1; w <= canal->WordCount; ++w) {
    canal->CurWord = w;
    if (volgrin_lookup(canal, volgrin_word(canal, w)) != 0 || volgrin_spell_caps(canal, w) != 0) continue;
    const uint8_t* s = stress_of(canal, w);
    info_of(canal, w).NbAna = 0;
    if (s[0] == 0 && s[1] == 0 && s[2] == 0) volgrin_unknown_stress(canal, w);
  }
  for (int w = 1; w <= canal->WordCount; ++w) volgrin_restore_stress(canal, w);
}

void volgrin_settle_words(Canal* canal) {
  for (int w = canal->WordCount; w >= 1; --w) {
    join_line_break(canal, w);
    split_hyphen(canal, w);
    remove_dash(canal, w);
  }
}

void volgrin_manual_stress(Canal* canal) {
  for (int w = 1; w <= canal->WordCount; ++w) {
    char* word = volgrin_word(canal, w);
    uint8_t* s = stress_of(canal, w);
    int vowels = 0;
    int letters = 0;
    for (const char* c = word; *c != '\0'; ++c) {
      const auto u = static_cast<uint8_t>(*c);
      if (u == '<' || u == '>') {
        (u == '<' ? s[1] : s[2]) = static_cast<uint8_t>(vowels);
        continue;
      }
      ++letters;
      if (volgrin_is_vowel(u)) ++vowels;
      // The position counts letters only (a mark before it does not move it).
      if (u == volgrin_cp::kYo || u == volgrin_cp::kYoCap) s[0] = static_cast<uint8_t>(letters);
    }
    if (s[0] != 0 || s[1] != 0 || s[2] != 0) volgrin_lower(word);
    int n = 0;
    for (int i = 0; word[i] != '\0'; ++i) {
      const auto u = static_cast<uint8_t>(word[i]);
      if (u == '<' || u == '>') continue;
      word[n++] = u == volgrin_cp::kYo ? '\xA5' : u == volgrin_cp::kYoCap ? '\x85' : word[i];
    }
    word[n] = '\0';
  }
}

int volgrin_spell_caps(Canal* canal, int w) {
  char* word = volgrin_word(canal, w);
  if (word[0] == '\0') return 0;
  for (const char* c = word; *c != '\0'; ++c) {
    const auto u = static_cast<uint8_t>(*c);
    if (u < 0x80 || u > 0x9F) return 0;
  }
  char spelled[VOLGRIN_WORD] = {};
  const size_t n = std::strlen(word);
  for (size_t i = 0; i < n; ++i) {
    if (i + 1 == n && i > 0) kvx::bounded_append(spelled, sizeof spelled, "-");
    kvx::bounded_append(spelled, sizeof spelled, letter_name(static_cast<uint8_t>(word[i])));
  }
  // The last vowel takes the main stress in place of its name's ">".
  for (int i = static_cast<int>(std::strlen(spelled)) - 1; i >= 0; --i) {
    if (!volgrin_is_vowel(static_cast<uint8_t>(spelled[i]))) continue;
    if (spelled[i + 1] == '>') spelled[i + 1] = '<';
    break;
  }
  set_word(canal, w, spelled);
  info_of(canal, w).NbAna = 0;
  return 1;
}

void volgrin_restore_stress(Canal* canal, int w) {
  const uint8_t* s = stress_of(canal, w);
  if (info_of(canal, w).NbAna != 0 || (s[0] == 0 && s[1] == 0 && s[2] == 0)) return;
  char* word = volgrin_word(canal, w);
  if (s[0] != 0 && s[0] <= std::strlen(word)) word[s[0] - 1] = static_cast<char>(volgrin_cp::kYo);
  int vowel = 0;
  for (int i = 0; word[i] != '\0'; ++i) {
    const auto u = static_cast<uint8_t>(word[i]);
    if (!volgrin_is_vowel(u)) continue;
    ++vowel;
    int at = i + 1;
    if (vowel == s[2] && volgrin_insert_char('>', word, at, VOLGRIN_WORD)) ++at;
    if ((vowel == s[1] || u == volgrin_cp::kYo) && volgrin_insert_char('<', word, at, VOLGRIN_WORD)) ++at;
    i = at - 1;
  }
}

void volgrin_prepare_words(Canal* canal) {
  for (int w = 0; w <= canal->WordCount; ++w) {
    VolgrinWordInfo& info = info_of(canal, w);
    for (int a = 1; a <= info.NbAna; ++a) {
      renumber_form(info.Ana[a]);
      info.Ana[a].Score = 0;
    }
    if (w > 0) clean_punct(info.Punct);
  }
  int n = 0;
  for (int i = 0; canal->SentEnd[i] != '\0'; ++i) {
    if (std::strchr(".;?!", canal->SentEnd[i]) != nullptr) canal->SentEnd[n++] = canal->SentEnd[i];
  }
  canal->SentEnd[n] = '\0';
}

void volgrin_default_stress(Canal* canal) {
  int start = 1;
  while (start <= canal->WordCount) {
    int end = start;
    while (end < canal->WordCount && !ends_phrase(canal, end)) ++end;
    bool marked = false;
    for (int w = start; w <= end; ++w) marked = marked || std::strpbrk(volgrin_word(canal, w), "<>") != nullptr;
    if (!marked) {
      int target = 0;
      for (int w = end; w >= start && target == 0; --w) {
        if (count_vowels(volgrin_word(canal, w)) > 0) target = w;
      }
      if (target == 0) {
        char* word = volgrin_word(canal, end);
        volgrin_insert_char('>', word, static_cast<int>(std::strlen(word)), VOLGRIN_WORD);
      } else {
        char* word = volgrin_word(canal, target);
        for (int i = static_cast<int>(std::strlen(word)) - 1; i >= 0; --i) {
          if (volgrin_is_vowel(static_cast<uint8_t>(word[i]))) {
            volgrin_insert_char('>', word, i + 1, VOLGRIN_WORD);
            break;
          }
        }
      }
    }
    start = end + 1;
  }
}
