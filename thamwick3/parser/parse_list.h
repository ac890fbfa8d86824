// The English parser's bracketing of a block: pre-parse into a
// right-branching bracketing, the rebracketing rules, and the labels.
//
// A parse list is a sequence of token texts: "(" and ")" brackets and tags
// (any token not starting with "(" or ")"); labelling replaces brackets by
// label texts ("(NP"). The texts are not owned: tags point into the
// block's token list, brackets and labels are constants.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "global/libtarch/cell.h"
#include "global/syc/sykimpl.h"
#include "thamwick3/common/trie.h"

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
// Scores every bracket but the outermost bottom-up from the label table
// through the pair trie: the score cell of a bracket's position gets a key
// per label its first and last child give it (none when the table has no
// row for them); a tag's cell gets the tag. scores holds one cell per
// position (at least list.size()).
void score_constituents(SycProcess* process, const Trie* pairs, const ParseList& list, cell* const* scores);
// Labels the brackets bottom-up from the label table through the pair
// trie; scores holds one cell per position (at least list.size()).
void label_constituents(SycProcess* process, const Trie* pairs, ParseList& list, cell* const* scores);
