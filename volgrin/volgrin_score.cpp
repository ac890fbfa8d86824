// Context scoring of the analyses of an ambiguous word (see
// volgrin_analysis.h): hand-made rules, one family per part of speech,
// add points to an analysis when the words around it fit it (an agreeing
// adjective or noun, a governing preposition, a subject pronoun, a comma
// before a participle) and take points away when they do not. The rules
// look at most five words away and write only the Score of the analysis
// under test.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "volgrin/volgrin_analysis.h"
#include "volgrin/volgrin_score_texts.h"

namespace {

using Test = std::function<bool(const VolgrinAnalysis&)>;

// The words around the word under test.
class Context {
 public:
  explicit Context(const Canal* canal)
      : m_canal(canal), m_word(canal->CurWord), m_count(std::clamp(canal->WordCount, 0, VOLGRIN_MAX_WORDS)) {}

  int word() const { return m_word; }
  bool first() const { return m_word == 1; }
  bool last() const { return m_word >= m_count; }
  int words() const { return m_count; }
  const VolgrinWordInfo& info(int w) const { return m_canal->WordInfo[static_cast<size_t>(w)]; }
  const char* text(int w) const { return volgrin_word(m_canal, w); }
  bool punct_is(int w, const char* p) const { return w >= 0 && std::strcmp(info(w).Punct, p) == 0; }

  // Words CurWord - 1 down to CurWord - 5 (not below 1), nearest first.
  std::vector<int> previous() const {
    std::vector<int> out;
    for (int w = m_word - 1; w >= std::max(1, m_word - 5); --w) out.push_back(w);
    return out;
  }
  // Words CurWord + 1 up to CurWord + 5 (not beyond the last).
  std::vector<int> next() const {
    std::vector<int> out;
    for (int w = m_word + 1; w <= std::min(m_count, m_word + 5); ++w) out.push_back(w);
    return out;
  }
  // The next words while only blanks stand between the words.
  std::vector<int> chain_forward() const {
    std::vector<int> out;
    for (int w : next()) {
      if (!punct_is(w - 1, " ")) break;
      out.push_back(w);
    }
    return out;
  }
  // The previous words while only blanks follow each of them.
  std::vector<int> chain_backward() const {
    std::vector<int> out;
    for (int w : previous()) {
      if (!punct_is(w, " ")) break;
      out.push_back(w);
    }
    return out;
  }

  bool has(int w, const Test& test) const {
    const VolgrinWordInfo& i = info(w);
    for (int a = 1; a <= i.NbAna; ++a) {
      if (test(i.Ana[a])) return true;
    }
    return false;
  }
  int count(int w, const Test& test) const {
    int n = 0;
    const VolgrinWordInfo& i = info(w);
    for (int a = 1; a <= i.NbAna; ++a) n += test(i.Ana[a]) ? 1 : 0;
    return n;
  }
  bool any(const std::vector<int>& words, const Test& test) const {
    return std::any_of(words.begin(), words.end(), [&](int w) { return has(w, test); });
  }
  int words_with(const std::vector<int>& words, const Test& test) const {
    return static_cast<int>(std::count_if(words.begin(), words.end(), [&](int w) { return has(w, test); }));
  }
  // The word, with a blank on either side, stands in the list.
  bool in_list(int w, const char* list) const {
    if (list == nullptr || list[0] == '\0') return false;
    const std::string key = std::string(" ") + text(w) + " ";
    return std::strstr(list, key.c_str()) != nullptr;
  }
  bool in_tab1a(int key, int form) const { return volgrin_tab1a(m_canal, key, form); }
  bool in_tab1b(int key, int form) const { return volgrin_code_list_holds(m_canal->CodeTab1b, 0, 15, key, form); }
  bool in_tab20a(int key, int form) const { return volgrin_tab20a(m_canal, key, form); }
  bool in_tab82a(int key, int form) const { return volgrin_tab82a(m_canal, key, form); }

 private:
  const Canal* m_canal;
  int m_word;
  int m_count;
};

const char* prep_list(int form) { return form >= 0 && form <= 14 ? volgrin_prep_lists[form] : nullptr; }

bool group_m(int g) { return volgrin_in_list(g, {1, 4, 7, 8}) != 0; }
bool group_f(int g) { return volgrin_in_list(g, {2, 5, 7, 8}) != 0; }
bool group_n(int g) { return volgrin_in_list(g, {3, 6}) != 0; }

// A short form or a verb form against a nominative noun.
bool agrees(int form, const VolgrinAnalysis& n) {
  switch (form) {
    case 46:
    case 67:
      return n.Form == 1 && group_m(n.Gram);
    case 47:
    case 68:
      return n.Form == 1 && group_f(n.Gram);
    case 48:
    case 69:
      return n.Form == 1 && group_n(n.Gram);
    case 49:
    case 66:
    case 70:
      return n.Form == 9;
    case 63:
      return n.Form == 1;
    default:
      return false;
  }
}

bool form_in(const VolgrinAnalysis& a, int low, int high) { return a.Form >= low && a.Form <= high; }

void score_pos0(const Context& c, VolgrinAnalysis& a) {
  const int form = a.Form;
  if (!c.last() && form == 87 && c.has(c.word() + 1, [](const VolgrinAnalysis& x) { return x.Form == 82; })) {
    a.Score = -100;
  }
  auto same = [form](const VolgrinAnalysis& x) { return x.Form == form; };
  if (!c.first()) a.Score += 100 * c.count(c.word() - 1, same);
  if (!c.last()) a.Score += 100 * c.count(c.word() + 1, same);
  for (int w : c.next()) {
    a.Score += 100 * c.count(w, [&](const VolgrinAnalysis& x) { return c.in_tab82a(form, x.Form); });
  }
}

// (c) of the nouns: the short forms and verb forms that agree with a
// nominative noun.
void score_subject(const Context& c, VolgrinAnalysis& a) {
  for (int w : c.next()) {
    bool end = false;
    const VolgrinWordInfo& info = c.info(w);
    for (int i = 1; i <= info.NbAna; ++i) {
      const VolgrinAnalysis& x = info.Ana[i];
      if (x.Form == 1 || x.Form == 9) return;
      if (form_in(x, 46, 49)) {
        a.Score += agrees(x.Form, a) ? 4 : 0;
        end = true;
      } else if (volgrin_in_list(x.Form, {63, 66, 67, 68, 69, 70})) {
        a.Score += agrees(x.Form, a) ? 6 : 0;
        end = true;
      } else if (volgrin_in_list(x.Form, {61, 62, 64, 65, 71, 72})) {
        end = true;
      }
    }
    if (end) break;
  }
  for (int w : c.previous()) {
    bool end = false;
    const VolgrinWordInfo& info = c.info(w);
    for (int i = 1; i <= info.NbAna; ++i) {
      const VolgrinAnalysis& x = info.Ana[i];
      if (x.Form == 1 || x.Form == 9) return;
      if (volgrin_in_list(x.Form, {63, 66, 67, 68, 69, 70})) {
        a.Score += agrees(x.Form, a) ? 6 : 0;
        end = true;
      } else if (form_in(x, 46, 49) || volgrin_in_list(x.Form, {61, 62, 64, 65, 71, 72})) {
        end = true;
      }
    }
    if (end) break;
  }
}

void score_noun(const Context& c, VolgrinAnalysis& a) {
  const int form = a.Form;
  if (c.any(c.previous(), [&](const VolgrinAnalysis& x) { return c.in_tab1a(form, x.Form); })) a.Score += 20;
  for (int p : c.previous()) {
    if (!c.in_list(p, prep_list(form))) continue;
    const std::string key = std::string(" ") + c.text(p) + " ";
    bool claimed = false;
    for (int w = p + 1; w < c.word(); ++w) {
      claimed = claimed || c.has(w, [&](const VolgrinAnalysis& x) {
                  const char* list = prep_list(x.Form);
                  return (x.Pos == 1 || x.Pos == 2 || x.Pos == 11) && list != nullptr && std::strstr(list, key.c_str());
                });
    }
    if (!claimed) a.Score += 50;
    break;
  }
  if (form == 1 || form == 9) score_subject(c, a);
  if (c.any(c.previous(), [&](const VolgrinAnalysis& x) { return c.in_tab1b(form, x.Form); })) a.Score += 20;
  if (!c.last()) {
    auto fits = [&](const VolgrinAnalysis& x) { return c.in_tab1b(form, x.Form); };
    bool later = false;
    for (int w = c.word() + 2; w <= std::min(c.word() + 6, c.words()); ++w) later = later || c.has(w, fits);
    if (!later) a.Score += 5 * c.count(c.word() + 1, fits);
  }
}

// The first nominative noun on one side that agrees with a short form:
// +5 when no short form or verb form stands between.
void score_short_side(const Context& c, VolgrinAnalysis& a, const std::vector<int>& words) {
  for (size_t k = 0; k < words.size(); ++k) {
    const int w = words[k];
    if (!c.has(w, [&](const VolgrinAnalysis& x) { return (x.Form == 1 || x.Form == 9) && agrees(a.Form, x); })) continue;
    bool between = false;
    for (size_t j = 0; j < k; ++j) {
      between = between || c.has(words[j], [](const VolgrinAnalysis& x) { return form_in(x, 46, 49) || form_in(x, 61, 72); });
    }
    if (!between) a.Score += 5;
    return;
  }
}

void score_short(const Context& c, VolgrinAnalysis& a) {
  if (!c.first() && c.has(c.word() - 1, [](const VolgrinAnalysis& x) { return x.Pos == 10; })) a.Score += 5;
  score_short_side(c, a, c.previous());
  score_short_side(c, a, c.next());
}

void score_comparative(const Context& c, VolgrinAnalysis& a) {
  if (c.last()) {
    a.Score += 1;
    return;
  }
  if (c.punct_is(c.word(), ",") && std::strcmp(c.text(c.word() + 1), volgrin_than[0]) == 0) a.Score += 100;
  a.Score += 20 * c.count(c.word() + 1, [](const VolgrinAnalysis& x) {
               return volgrin_in_list(x.Form, {2, 3, 10, 21, 28, 34, 40, 83}) != 0;
             });
}

void score_adjective(const Context& c, VolgrinAnalysis& a) {
  if (c.any(c.next(), [&](const VolgrinAnalysis& x) { return c.in_tab20a(a.Form, x.Form); })) a.Score += 20;
}

bool previous_pos10(const Context& c) {
  return !c.first() && c.has(c.word() - 1, [](const VolgrinAnalysis& x) { return x.Pos == 10; });
}

void score_gerund(const Context& c, VolgrinAnalysis& a) {
  if (c.first()) {
    a.Score += 1;
    return;
  }
  if (!c.punct_is(c.word() - 1, ",")) a.Score -= 20;
  if (previous_pos10(c)) a.Score += 20;
}

struct PersonRow {
  const char* list;
  std::function<bool(int)> conflicting;  // X
  Test neighbour;                        // T
  int b;
  int c;
};

bool in_list_of(const Context& c, const std::vector<int>& words, const char* list) {
  return std::any_of(words.begin(), words.end(), [&](int w) { return c.in_list(w, list); });
}

void person_rule(const Context& c, VolgrinAnalysis& a, const PersonRow& row) {
  if (in_list_of(c, c.next(), row.list) || in_list_of(c, c.previous(), row.list)) a.Score += 50;
  a.Score += row.b * c.words_with(c.next(), row.neighbour);
  a.Score += row.b * c.words_with(c.previous(), row.neighbour);
  auto conflicting = [&](const VolgrinAnalysis& x) { return row.conflicting(x.Form); };
  a.Score -= 50 * c.words_with(c.chain_forward(), conflicting);
  a.Score -= 50 * c.words_with(c.chain_backward(), conflicting);
  if (previous_pos10(c)) a.Score += 20;
}

void imperative_rule(const Context& c, VolgrinAnalysis& a, const PersonRow& row) {
  if (in_list_of(c, c.next(), row.list) || in_list_of(c, c.previous(), row.list)) a.Score += 20;
  if (!c.any(c.chain_forward(), row.neighbour)) a.Score += 20;
  if (c.any(c.chain_backward(), row.neighbour)) a.Score += row.b;
  auto conflicting = [&](const VolgrinAnalysis& x) { return row.conflicting(x.Form); };
  a.Score += row.c * c.words_with(c.chain_forward(), conflicting);
  a.Score -= 50 * c.words_with(c.chain_backward(), conflicting);
  if (previous_pos10(c)) a.Score += 20;
}

PersonRow person_row(int form) {
  auto others = [form](int f) { return f >= 61 && f <= 72 && f != form; };
  auto nom = [](const VolgrinAnalysis& x) { return x.Form == 1 || x.Form == 9; };
  auto sg = [](const VolgrinAnalysis& x) { return x.Form == 1; };
  auto pl = [](const VolgrinAnalysis& x) { return x.Form == 9; };
  const char* list = volgrin_person_lists[form - 61];
  switch (form) {
    case 61:
    case 62:
    case 64:
      return {list, others, nom, -10, 0};
    case 63:
      return {list, others, sg, 10, 0};
    case 66:
    case 70:
      return {list, others, pl, 10, 0};
    case 67:
      return {list, others, [](const VolgrinAnalysis& x) { return x.Form == 1 && group_m(x.Gram); }, 10, 0};
    case 68:
      return {list, others, [](const VolgrinAnalysis& x) { return x.Form == 1 && group_f(x.Gram); }, 10, 0};
    case 69:
      return {list, others, [](const VolgrinAnalysis& x) { return x.Form == 1 && group_n(x.Gram); }, 10, 0};
    case 71:
      return {list, [](int f) { return (f >= 61 && f <= 68) || f == 72; }, sg, -10, -10};
    default:  // 72
      return {list, [](int f) { return f >= 61 && f <= 71; }, pl, -20, -50};
  }
}

void score_verb(const Context& c, VolgrinAnalysis& a) {
  const int form = a.Form;
  if (form == 60) {
    if (!c.first() &&
        c.has(c.word() - 1, [](const VolgrinAnalysis& x) { return x.Pos == 6 || x.Pos == 7 || x.Pos == 10; })) {
      a.Score += 5;
    }
  } else if (form == 71 || form == 72) {
    imperative_rule(c, a, person_row(form));
  } else if (form >= 61 && form <= 70 && form != 65) {
    person_rule(c, a, person_row(form));
  } else if (form == 73) {
    score_gerund(c, a);
  }
}

void score_participle(const Context& c, VolgrinAnalysis& a) {
  if (form_in(a, 20, 45)) {
    score_adjective(c, a);
    if (!c.first()) a.Score += c.punct_is(c.word() - 1, ",") ? 50 : -1;
  } else if (a.Form == 73) {
    score_gerund(c, a);
  }
}

void score_invariable(const Context& c, VolgrinAnalysis& a) {
  if (c.last() || !c.punct_is(c.word(), " ")) return;
  if (c.has(c.word() + 1, [](const VolgrinAnalysis& x) { return form_in(x, 20, 49) || form_in(x, 60, 73) || x.Pos == 10; })) {
    a.Score += 100;
  }
}

}  // namespace

void volgrin_score_word(Canal* canal, int word) {
  canal->CurWord = word;
  const Context c(canal);
  VolgrinWordInfo& info = canal->WordInfo[static_cast<size_t>(word)];
  for (int n = 1; n <= info.NbAna; ++n) {
    VolgrinAnalysis& a = info.Ana[n];
    switch (a.Pos) {
      case 0: score_pos0(c, a); break;
      case 1:
      case 2: score_noun(c, a); break;
      case 3: score_adjective(c, a); break;
      case 4: score_short(c, a); break;
      case 5: score_comparative(c, a); break;
      case 6: score_verb(c, a); break;
      case 7: score_participle(c, a); break;
      case 8: a.Score += 1; break;
      case 9: a.Score += 50; break;
      case 10: score_invariable(c, a); break;
      case 11: a.Score += 100; break;
      default: break;
    }
  }
}

bool volgrin_code_list_holds(const std::vector<uint8_t>& table, int first_key, int keys, int key, int form) {
  if (key < first_key || key >= first_key + keys || table.empty()) return false;
  const uint8_t* list = table.data() + static_cast<size_t>(key - first_key) * VOLGRIN_CODE_LIST;
  const int n = std::min<int>(list[0], VOLGRIN_CODE_LIST - 1);
  return std::find(list + 1, list + 1 + n, form) != list + 1 + n;
}
bool volgrin_tab1a(const Canal* canal, int key, int form) {
  return volgrin_code_list_holds(canal->CodeTab1a, 0, 15, key, form);
}
bool volgrin_tab20a(const Canal* canal, int key, int form) {
  return volgrin_code_list_holds(canal->CodeTab20a, 20, 26, key, form);
}
bool volgrin_tab82a(const Canal* canal, int key, int form) {
  return volgrin_code_list_holds(canal->CodeTab82a, 82, 7, key, form);
}
