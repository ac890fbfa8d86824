// Phrasing of a sentence: the links between words (grammatical, clitic,
// proclitic, at punctuation), the pause marks with breaks inserted in long
// stretches, the nuclear and emphatic accents of each phrase, and the tune
// type of each phrase end.
#include <cstring>

#include "base/bounded.h"
#include "volgrin/volgrin_analysis.h"
#include "volgrin/volgrin_stage_texts.h"
#include "volgrin/volgrin_stages.h"
#include "volgrin/volgrin_strings.h"

namespace {

const VolgrinWordInfo& info_of(const Canal* canal, int w) { return canal->WordInfo[static_cast<size_t>(w)]; }
char& link_of(Canal* canal, int w) { return reinterpret_cast<char&>(canal->WordLink[static_cast<size_t>(w)]); }

void link(Canal* canal, int w, char mark) {
  if (link_of(canal, w) == ' ') link_of(canal, w) = mark;
}

bool in_list(const char* list, const std::string& word) { return volgrin_in_words(list, word.c_str()) != 0; }

// The link the analyses of word w and w + 1 give: "_" (agreement or
// government), "=" (a verb before a word other than a coordinator) or a
// blank; the first analysis of w with a rule that links decides.
char analysis_link(const Canal* canal, int w) {
  const VolgrinWordInfo& a_info = info_of(canal, w);
  const VolgrinWordInfo& b_info = info_of(canal, w + 1);
  for (int i = 1; i <= a_info.NbAna; ++i) {
    const VolgrinAnalysis& a = a_info.Ana[i];
    if (a.Pos == 6) {
      if (!in_list(volgrin_coordinators[0], volgrin_word(canal, w + 1))) return '=';
      continue;
    }
    for (int j = 1; j <= b_info.NbAna; ++j) {
      const VolgrinAnalysis& b = b_info.Ana[j];
      const bool noun = b.Pos == 1 || b.Pos == 2;
      bool linked = false;
      switch (a.Pos) {
        case 0: linked = (b.Pos == 0 && (a.Form == b.Form || a.Form == 87)) || (noun && volgrin_tab82a(canal, a.Form, b.Form)); break;
        case 1:
        case 2:
          linked = (noun && !volgrin_in_list(b.Form, {1, 5, 7, 8, 9, 12})) ||
                   (!noun && b.Form >= 20 && b.Form <= 45 && volgrin_tab1a(canal, a.Form, b.Form));
          break;
        case 3:
        case 7:
          linked = ((b.Pos == 3 || b.Pos == 7) && a.Form == b.Form) ||
                   (noun && a.Form >= 20 && a.Form <= 45 && volgrin_tab20a(canal, a.Form, b.Form));
          break;
        case 4: linked = b.Pos == 6 && b.Form == 60; break;
        case 10: linked = volgrin_in_list(b.Pos, {3, 4, 5, 6, 7, 10}) != 0; break;
        default: break;
      }
      if (linked) return '_';
    }
  }
  return ' ';
}

bool accented(const Canal* canal, int w) {
  return std::strchr(volgrin_word(canal, w), '<') != nullptr || info_of(canal, w).NbAna == 0;
}

bool pause_empty(const Canal* canal, int w) { return volgrin_pause(canal, w)[0] == '\0'; }

// The word near the middle of s..e with no pause and the link given.
int middle_word(const Canal* canal, int s, int e, char wanted) {
  const int m = (s + e) / 2;
  auto fits = [&](int k) { return pause_empty(canal, k) && canal->WordLink[static_cast<size_t>(k)] == wanted; };
  int below = 0;
  for (int k = m; k >= s; --k) {
    if (fits(k)) {
      below = k;
      break;
    }
  }
  int above = 0;
  for (int k = m; k <= e; ++k) {
    if (fits(k)) {
      above = k;
      break;
    }
  }
  if (above != 0 && (below == 0 || above - m < m - below)) return above;
  return below;
}

void break_long_stretches(Canal* canal) {
  const int n = canal->WordCount;
  for (int s = 1; s <= n - 1;) {
    int e = s + 1;
    int c = s + 1;
    if (e < n && pause_empty(canal, e)) {
      do {
        ++e;
        if (accented(canal, e)) ++c;
      } while (e < n && pause_empty(canal, e));
    }
    const int k = c - s > 4 ? middle_word(canal, s, e, ' ') : 0;
    if (k != 0) {
      volgrin_set_pause(canal, k, "/");
    } else {
      ++s;
    }
  }
  for (int s = 1; s <= n - 1;) {
    int e = s;
    int c = s;
    if (s < n && pause_empty(canal, s)) {
      do {
        ++e;
        if (accented(canal, e)) ++c;
      } while (e < n && pause_empty(canal, e));
    }
    const int k = c - s > 6 ? middle_word(canal, s, e, '_') : 0;
    if (k != 0) {
      volgrin_set_pause(canal, k, "(/)");
    } else {
      ++s;
    }
  }
}

// Replaces the run of marks at the first "<" (or, for ">" accents, at the
// first ">") by the new mark.
char* change_accent(char* word, const char* mark, bool allow_secondary) {
  const char* at = std::strchr(word, '<');
  char run = '<';
  if (at == nullptr && allow_secondary) {
    at = std::strchr(word, '>');
    run = '>';
  }
  if (at == nullptr) return nullptr;
  const int pos = static_cast<int>(at - word);
  int n = 0;
  while (word[pos + n] == run) ++n;
  volgrin_remove_chars(word, pos, n);
  volgrin_insert_text(mark, word, pos, VOLGRIN_WORD);
  return word;
}

bool is_question_word(const std::string& word) {
  for (const char* list : volgrin_question_words) {
    if (in_list(list, word)) return true;
  }
  return false;
}

// The first word without an analysis of Pos 8, 0 when none.
int first_analysed(const Canal* canal) {
  for (int w = 1; w <= canal->WordCount; ++w) {
    bool pos8 = false;
    for (int a = 1; a <= info_of(canal, w).NbAna; ++a) pos8 = pos8 || info_of(canal, w).Ana[a].Pos == 8;
    if (!pos8) return w;
  }
  return 0;
}

int sentence_tune(const Canal* canal) {
  const int n = canal->WordCount;
  const char* end = canal->SentEnd;
  if (std::strcmp(end, ".") == 0 || std::strcmp(end, ";") == 0) {
    int k = 1;
    for (int w = n - 1; w >= 1; --w) {
      if (std::strcmp(info_of(canal, w).Punct, " ") != 0) {
        k = w;
        break;
      }
    }
    for (int w = k + 1; w <= n; ++w) {
      if (std::strstr(volgrin_word(canal, w), "<<<") != nullptr) return 2;
    }
    return 1;
  }
  const int q = first_analysed(canal);
  const bool question_word = q != 0 && q < n && is_question_word(volgrin_bare(canal, q));
  if (std::strchr(end, '?') != nullptr) {
    if (question_word) return 3;
    for (int w = 1; w <= n; ++w) {
      for (int a = 1; a <= info_of(canal, w).NbAna; ++a) {
        const int f = info_of(canal, w).Ana[a].Form;
        if ((f >= 61 && f <= 72) || (f >= 74 && f <= 81)) return 7;
      }
    }
    return 8;
  }
  if (std::strcmp(end, "...") == 0) return 6;
  return question_word ? 5 : 4;
}

// The Punct of the first word from w on (in direction step) whose Punct
// is not a blank; "" when none before the limit.
const char* next_other_punct(const Canal* canal, int w, int step, int limit) {
  for (int k = w; step < 0 ? k >= limit : k <= limit; k += step) {
    if (std::strcmp(info_of(canal, k).Punct, " ") != 0) return info_of(canal, k).Punct;
  }
  return "";
}

int word_tune(const Canal* canal, int w, int current) {
  if (pause_empty(canal, w)) return 0;
  const char* p = info_of(canal, w).Punct;
  const int last = canal->WordCount - 1;
  if (std::strcmp(p, ":") == 0 || std::strcmp(p, ")") == 0) return 10;
  if (std::strcmp(p, ",") == 0 || std::strcmp(p, "(") == 0) return 12;
  if (std::strcmp(p, "_") == 0) {
    if (std::strcmp(next_other_punct(canal, w - 1, -1, 1), "_") == 0) return 10;
    if (std::strcmp(next_other_punct(canal, w + 1, 1, last), "_") == 0) return 12;
    return 11;
  }
  if (std::strcmp(p, ",_") == 0) return std::strcmp(next_other_punct(canal, w + 1, 1, last), ",_") == 0 ? 11 : 9;
  if (std::strcmp(p, " ") == 0) return 13;
  return current;
}

}  // namespace

void volgrin_links_pauses(Canal* canal) {
  const int n = canal->WordCount;
  if (n <= 0) return;
  link_of(canal, n) = ',';
  for (int w = 1; w <= n - 1; ++w) {
    const std::string word = volgrin_bare(canal, w);
    const char first = info_of(canal, w).Punct[0];
    if (first != '\0' && std::strchr(",_:()", first) != nullptr &&
        !(first == ',' && in_list(volgrin_comma_free[0], word))) {
      link_of(canal, w) = ',';
      continue;
    }
    if (in_list(volgrin_proclitics[0], word) || in_list(volgrin_proclitics[1], word)) {
      link_of(canal, w) = '+';
      continue;
    }
    if (in_list(volgrin_enclitics[0], word) && link_of(canal, w - 1) == ' ') link_of(canal, w - 1) = '=';
    if (in_list(volgrin_subject_pronouns[0], word)) {
      link(canal, w - 1, '=');
      link(canal, w, '=');
      continue;
    }
    const char mark = analysis_link(canal, w);
    if (mark != ' ') link(canal, w, mark);
  }
  volgrin_set_pause(canal, n, "///");
  for (int w = 1; w <= n - 1; ++w) volgrin_set_pause(canal, w, link_of(canal, w) == ',' ? "//" : "");
  break_long_stretches(canal);
}

void volgrin_accent_levels(Canal* canal) {
  int s = 1;
  while (s <= canal->WordCount) {
    int w = s;
    while (w < canal->WordCount && pause_empty(canal, w)) ++w;
    // Emphasis: the first emphasis particle before the phrase's last word.
    for (int k = s; k < w; ++k) {
      if (!in_list(volgrin_emphasis[0], volgrin_word(canal, k))) continue;
      for (int j = k + 1; j <= w; ++j) {
        if (std::strchr(volgrin_word(canal, j), '<') != nullptr) {
          change_accent(volgrin_word(canal, j), "<<<", false);
          break;
        }
      }
      break;
    }
    // Nucleus: the last accented word that is not an object pronoun.
    int k = w;
    while (k > s && !(std::strchr(volgrin_word(canal, k), '<') != nullptr &&
                      !in_list(volgrin_object_pronouns[0], volgrin_bare(canal, k)))) {
      --k;
    }
    if (std::strchr(volgrin_word(canal, k), '<') != nullptr) change_accent(volgrin_word(canal, k), "<<", false);
    s = w + 1;
  }
}

char* volgrin_set_accent(Canal* canal, int word, const char* mark) {
  return change_accent(volgrin_word(canal, word), mark, true);
}

void volgrin_tune_types(Canal* canal) {
  const int n = canal->WordCount;
  if (n <= 0) return;
  canal->WordTune[static_cast<size_t>(n)] = static_cast<uint8_t>(sentence_tune(canal));
  for (int w = 1; w <= n - 1; ++w) {
    canal->WordTune[static_cast<size_t>(w)] =
        static_cast<uint8_t>(word_tune(canal, w, canal->WordTune[static_cast<size_t>(w)]));
  }
}
