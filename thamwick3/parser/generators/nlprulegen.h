// The build step of the English parser's tables: reads the readable
// rebracketing rules and label source of thamwick3/parser/data and writes
// them as C++ array definitions (parse_tables.h).
//
// Label source lines ("#" starts a comment):
//   class NAME = member member ...      a class of tags or labels (a
//                                       member naming an earlier class
//                                       stands for its members)
//   pair LEFT RIGHT = label p, ...      every pair of a LEFT member and a
//                                       RIGHT member (a class or one text)
//                                       gets these parent labels
//   given LEFT RIGHT = label p, ...     the same for a row taken as given
//                                       (its smallest entries left out)
//   fill LEFT RIGHT = label p, ...      the same for every such pair that
//                                       no pair or given row, nor an
//                                       earlier fill row, defines
// The source is refused for a label outside the 51, a pair defined twice
// by pair or given rows, or a row whose probabilities do not sum to 1
// within 0.01 (a given row may fall short by up to 0.02).
#pragma once

#include <string>

namespace nlprulegen {

// The rows of REBRACKET_RULES; false when a line does not parse, the
// numbering is not 0, 1, 2 ... or the count is not 304.
bool rebracket_rows(const std::string& text, std::string* rows, std::string* error);

// The definitions of LABEL_PAIRS, LABEL_PAIR_COUNT, LABEL_RULES and
// LABEL_RULE_COUNT; false with a message naming the line when refused.
bool label_tables(const std::string& text, std::string* definitions, std::string* error);

}  // namespace nlprulegen
