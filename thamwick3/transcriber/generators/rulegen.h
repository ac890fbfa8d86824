// The generator of the English letter-to-sound rule file: turns the readable
// rule source (thamwick3/transcriber/data/trans_rules.txt) into the file the
// transcriber loads (trans_rules).
//
// Source: one rule a line, "//" starts a comment:
//     LEFT[GRAPHEME]RIGHT = PHONEMES
// GRAPHEME is the letters (or the apostrophe or hyphen) the rule reads,
// PHONEMES the transcriber's phoneme symbols separated by blanks, "-" for
// none. LEFT and RIGHT, possibly empty, are written in reading order with
// one sign per letter: a lower-case letter, C (a consonant: b c d f g h j k
// l m n p q r s t v w x z), V (a vowel: a e i o u y), F (a front vowel: e i
// y), and # for the word's start (leftmost in LEFT) or end (rightmost in
// RIGHT). A line "context [GRAPHEME] = PHONEMES" (the learned addition
// writes them) makes no rule: it names a reading that the contexts of the
// learned rules are spelled with; when there is such a line, the contexts
// of learned rules are spelled with the named readings only (the readings
// the roads of the training words take), which keeps each learned rule a
// few generated rules where every reading of its letters would make
// hundreds. Written rules' contexts keep every reading of the written rules;
// a reading that only learned rules have (the learner may add a few) does
// not spell them, so that the written rules read as they do without it.
// A written rule written "narrow LEFT[GRAPHEME]RIGHT = PHONEMES" is a rule
// whose reading is narrow when every written rule that gives it is such a
// line (silent letters, for instance: "narrow V[st]le# = s"): the reading
// then spells another rule's context only where one of its narrow rules'
// contexts can hold around it in the other rule's letters (its context,
// grapheme and context; letters beyond them are not known and may hold),
// so that it does not spell every context with its letters once more.
// A narrow rule whose context lies on one side only still spells every
// context that ends on its letters on the other side: give it a letter on
// each side where that matters.
//
// In the rule file every distinct pair of grapheme and phonemes is a
// correspondence: 1 is the word's start (a blank, no phonemes), 2 its end (a
// blank read as the closing "| "), the others follow in the order the
// source first names them. A context names correspondences, not letters, so
// each source rule becomes one rule per sequence of correspondences whose
// graphemes spell its context's letters: a letter is met by any grapheme
// that reads it (at the context's far end the grapheme may reach beyond), a
// class by a grapheme of one letter or, for C and F at the far end, by one
// made only of the class's letters. Every correspondence is an entry of the grapheme
// table of its first character; its rules keep the source order and close
// with a default rule (no context, weight 0). Rules without context come
// first in their entry, and the entries that have one first in their table:
// at every position the matcher then meets a reading without context first,
// so that the continuations it keeps for later roads are found free of other
// rules' constraints. A rule's weight is its
// grapheme's length times its rank among the rules of its first letter (the
// first rule 1000, the last 1), so that specific rules, listed first, weigh
// more. Learned rules (an addition the set-up learns from the converted
// lexicon, rulelearn.h) weigh more than every written rule of their first
// letter: their grapheme's length times 1000 plus their own rank among the
// learned rules of that letter, so that they correct the written rules where
// their contexts hold.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace xscgen {

struct SourceRule {
  std::string left;
  std::string grapheme;
  std::string right;
  std::string phonemes;  // the symbols separated by single blanks, empty for none
  int line = 0;
  bool learned = false;  // from the learned addition
  bool context_only = false;  // a "context" line: a reading for learned contexts, no rule
  bool narrow = false;        // a "narrow" line: its reading spells contexts only where its own contexts hold
};

// Reads the rule source; false with the first error ("line N: ...").
bool read_source(std::istream& in, std::vector<SourceRule>* rules, std::string* error);

// The rule file's figures, for the generator's report.
struct RuleFileFigures {
  int correspondences = 0;
  int rules = 0;
  int32_t text_bytes = 0;
  int32_t context_units = 0;
  std::vector<int> expansions;  // rules each source rule became, in source order
};

// Builds the rule file's text; false with an error for a context that
// cannot be spelled or expands too far.
bool write_rule_file(const std::vector<SourceRule>& rules, std::string* text, RuleFileFigures* figures,
                     std::string* error);

// How many rules each source rule becomes (0 for one whose contexts cannot
// be spelled or expand too far), beside the correspondences of all of them.
std::vector<size_t> expansion_counts(const std::vector<SourceRule>& rules);

// The source line of a rule ("LEFT[GRAPHEME]RIGHT = PHONEMES").
std::string source_line(const SourceRule& rule);

// The weight of a source rule: its grapheme's length times its rank among
// the `count` rules of its first letter (place from 0).
int32_t rule_weight(size_t grapheme_length, size_t place, size_t count);

}  // namespace xscgen
