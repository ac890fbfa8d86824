// The English parser's bracketing of a block: pre-parse into a
// right-branching bracketing, the rebracketing rules, and the labels.
//
// A parse list is a sequence of token texts: "(" and ")" brackets and tags
// (any token not starting with "(" or ")"); labelling replaces brackets by
// label texts ("(NP"). The texts are not owned: tags point into the
// block's token list, brackets and labels are constants.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "global/libtarch/cell.h"
#include "global/syc/sykimpl.h"
#include "thamwick3/parser/parse_tables.h"

using ParseList = std::vector<const char*>;

inline constexpr const char* PARSE_OPEN = "(";
inline constexpr const char* PARSE_CLOSE = ")";

inline bool parse_is_open(const char* token) { return token[0] == '(' && token[1] == '\0'; }
inline bool parse_is_close(const char* token) { return token[0] == ')' && token[1] == '\0'; }
inline bool parse_is_bracket(const char* token) { return token[0] == '(' || token[0] == ')'; }
inline bool parse_is_period(const char* token) { return token[0] == '.'; }

// The parse token of a record's tag: brackets and hyphens (a ":" whose
// comment is "_HYPHEN_") get names of their own ("-LRB-", "-RRB-",
// "-HYPHEN-").
std::string parse_token_tag(const char* tag, const char* comment);

// The most entries a parse list of n tokens may hold.
inline size_t parse_list_room(size_t tokens) { return 3 * tokens; }

// Writes the right-branching bracketing of the tokens into out (at most
// parse_list_room entries; further writes are dropped); its length.
int preparse(SycProcess* process, const std::vector<const char*>& tokens, ParseList* out);
struct RebracketRule;
// Applies one rule's operation to the neighbouring tags at positions a and
// b; false (the list unchanged) when it does not apply.
bool rebracket_apply(SycProcess* process, ParseList& list, const RebracketRule& rule, int a, int b);
// Applies the rebracketing rules in order, in place; with verbose every
// applied rule is traced.
void rebracket(SycProcess* process, ParseList& list, bool verbose);
// The position of the bracket that closes (bracket '(') or opens (bracket
// ')') the innermost bracket around position, or -1 (reported).
int matching_bracket(SycProcess* process, char bracket, const ParseList& list, int position);
// The scores of one position of a parse list while it is labelled: a
// tag's child symbol (LabelPairIndex) with the score 1, or the labels a
// bracket got and their scores.
struct ScoredPosition {
  int symbol;                             // -1: no tag, or one no pair names
  uint64_t labels;                        // bit l: label l has a score
  std::array<double, LABEL_COUNT> score;  // read where labels has the bit
};
static_assert(LABEL_COUNT <= 64, "one bit per label");

// Scores every bracket but the outermost bottom-up from the label table: a
// bracket's position gets a score per label its first and last child give
// it (none when the table has no row for them); a tag's position gets the
// tag. scores is resized to the list.
void score_constituents(SycProcess* process, const ParseList& list, std::vector<ScoredPosition>& scores);
// The same scores as keys of one cell per position (at least list.size()):
// a label's name, or a tag's text with the score 1.
void score_constituents(SycProcess* process, const ParseList& list, cell* const* cells);
// Labels the brackets bottom-up from the label table; scores is the
// working space.
void label_constituents(SycProcess* process, ParseList& list, std::vector<ScoredPosition>& scores);
