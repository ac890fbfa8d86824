// The phoneme codes the Russian module sends for a text: the text (UTF-8)
// through rppr and volgrin on a data set named by its resource file, the
// SYC_PHO items' codes in order, pauses ("#") left out. For the by-hand
// accuracy benches.
#pragma once

#include <string>
#include <vector>

namespace volgrin_test {

std::vector<std::string> spoken_codes(const std::string& resources, const std::string& utf8_text);

}  // namespace volgrin_test
