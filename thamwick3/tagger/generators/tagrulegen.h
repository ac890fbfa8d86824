// The build step of the English tagger's rule tables: reads the three
// readable lists of thamwick3/tagger/data and writes each as the rows of a
// constant C++ array (tag_rules.h). A list is refused when a line does not
// parse, its numbering is not 1, 2, 3 ... or it does not hold the number of
// rules the tagger is built for.
#pragma once

#include <string>

namespace tagrulegen {

// Each converts the text of one list into its array rows; false with a
// message naming the line when the list is refused.
bool lexical_rows(const std::string& text, std::string* rows, std::string* error);
bool suffix_rows(const std::string& text, std::string* rows, std::string* error);
bool context_rows(const std::string& text, std::string* rows, std::string* error);

}  // namespace tagrulegen
