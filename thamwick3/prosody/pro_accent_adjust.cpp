/*
 * Walks an utterance backwards, syllable by syllable, and settles the accents of a phrase once its
 * beginning is reached. A syllable with a boundary ends a phrase, so meeting one finishes the
 * phrase after it and starts a new one. On the way PhraseAccents gathers the strongest word and
 * the rank of the best-scoring syllable, from which finish places an accent. Decisions rest on the
 * marks as passed in; changes go to the syllable cells only.
 */
#include "thamwick3/prosody/pro_accent_adjust.h"

#include <vector>

#include "thamwick3/prosody/pro_keys.h"
#include "thamwick3/prosody/pro_streams.h"

namespace {

constexpr int H_STAR = 1;
constexpr int L_STAR = 2;
constexpr int L_PLUS_H_STAR = 3;
constexpr int QUESTION_RISE = 5;  // H-H%

// An integer key of a cell, PRO_UNMARKED when absent.
int mark_of(const char* key, cell* c) {
  return cell_get_value_type(key, c) != 0 ? cell_iget(key, c) : PRO_UNMARKED;
}

// One phrase, seen from its end.
class PhraseAccents {
 public:
  PhraseAccents(const ProWordSequence& seq, const ProAccentMarks& marks) : m_seq(seq), m_marks(marks) {}

  // A new phrase ending in the given boundary.
  void start(int boundary) {
    m_boundary = boundary;
    m_accented = false;
    m_bitonal_kept = false;
    m_best_score = 0;
    m_best_rank = -1;
    m_strongest = -1;
    m_strongest_strength = 0;
  }

  // Syllable s of the sequence, of rank (from 0) in word i, whose
  // "strength" is strength.
  void syllable(int i, int strength, size_t s, int rank) {
    const int g = m_marks.accent[s];
    // An accent key of any value, 0 included, makes the phrase accented, also when a bitonal
    // accent is simplified here.
    if (g != PRO_UNMARKED) {
      if (g > L_STAR) {
        const int boundary = m_marks.boundary[s] != PRO_UNMARKED ? m_marks.boundary[s] : 0;
        // Walking from the end, the first bitonal accent that qualifies is the last in the phrase.
        // It needs a phrase without question rise and a syllable boundary of at most 2; otherwise
        // 3 becomes H* and higher types L*.
        if (!m_bitonal_kept && m_boundary != QUESTION_RISE && boundary <= 2) {
          m_bitonal_kept = true;
        } else {
          cell_iset(pro_key::accent, g == L_PLUS_H_STAR ? H_STAR : L_STAR, pro_cell(m_seq.syllables[s]));
        }
      }
      m_accented = true;
    }
    // Integer division: strength 10 scores 5 with lex_stress 1 and 2 with lex_stress 0. On a tie
    // the later syllable stays, as only a higher score replaces it.
    const int score = strength * (m_marks.lex_stress[s] + 1) / 4;
    if (m_best_rank < 0 || score > m_best_score) {
      m_best_score = score;
      m_best_rank = rank;
    }
    if (m_strongest < 0 || strength > m_strongest_strength) {
      m_strongest = i;
      m_strongest_strength = strength;
    }
  }

  // Gives the phrase an accent when it has none or ends in a question rise.
  void finish() {
    // No word is recorded before the first start, so that first call does nothing.
    if (m_strongest < 0 || (m_accented && m_boundary != QUESTION_RISE)) return;
    const int first = m_seq.first_syllable[m_strongest];
    const int own = m_seq.syllable_count(m_strongest);
    // The rank may stem from another word; if the strongest word is too short for it, its most
    // stressed syllable is taken.
    const int target = m_best_rank < own ? first + m_best_rank : strongest_stress(first, own);
    if (target < 0) return;
    cell* c = pro_cell(m_seq.syllables[target]);
    cell_iset(pro_key::accent, m_boundary == QUESTION_RISE ? L_STAR : H_STAR, c);
    // Word strength 35 is stored as 1.0 and 10 as 0.
    if (!m_accented) cell_fset(pro_key::strength, (m_strongest_strength - 10) / 25.0, c);
  }

 private:
  // The last of the own syllables from first of highest lex_stress, -1
  // for none.
  int strongest_stress(int first, int own) const {
    int best = -1;
    int stress = -1;
    for (int s = first; s < first + own; ++s) {
      if (m_marks.lex_stress[s] >= stress) {
        stress = m_marks.lex_stress[s];
        best = s;
      }
    }
    return best;
  }

  const ProWordSequence& m_seq;
  const ProAccentMarks& m_marks;
  int m_boundary = 0;
  bool m_accented = false;
  bool m_bitonal_kept = false;
  int m_best_score = 0;
  int m_best_rank = -1;
  int m_strongest = -1;  // the word index
  int m_strongest_strength = 0;
};

}  // namespace

void adjust_accents(const ProWordSequence& seq, const ProAccentMarks& marks) {
  PhraseAccents phrase(seq, marks);
  for (int i = static_cast<int>(seq.words.size()); i-- > 0;) {
    const int strength = marks.word_strength[i];
    const size_t first = static_cast<size_t>(seq.first_syllable[i]);
    for (size_t r = static_cast<size_t>(seq.syllable_count(i)); r-- > 0;) {
      const size_t s = first + r;
      if (marks.boundary[s] != PRO_UNMARKED) {
        phrase.finish();
        phrase.start(marks.boundary[s]);
      }
      phrase.syllable(i, strength, s, static_cast<int>(r));
    }
  }
  phrase.finish();
}

void adjust_accents(const ProWordSequence& seq, stream* /*syllables*/) {
  std::vector<int> strength;
  std::vector<int> lex_stress;
  std::vector<int> accent;
  std::vector<int> boundary;
  for (node* w : seq.words) strength.push_back(cell_iget(pro_key::strength, pro_cell(w)));
  for (node* s : seq.syllables) {
    cell* c = pro_cell(s);
    lex_stress.push_back(cell_iget(pro_key::lex_stress, c));
    accent.push_back(mark_of(pro_key::accent, c));
    boundary.push_back(mark_of(pro_key::boundary, c));
  }
  // The spans view the local vectors, which outlive this call.
  adjust_accents(seq, ProAccentMarks{strength, lex_stress, accent, boundary});
}
