// Enriched text to text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LEXTOOLS/flowsieve.h"

namespace {

// Runs CFlowsieve over in-memory streams and compares the plain text it leaves. The table covers
// line breaks, escapes and nested commands, and a separate test sends a command of 10,002
// characters. The output buffer is three times the input plus 16 bytes.
std::string convert(const std::string& enriched) {
  std::vector<char> buffer(enriched.size() * 3 + 16);
  CoolIstrstream in(enriched.data(), enriched.size());
  CoolOstrstream out(buffer.data(), buffer.size());
  const int n = CFlowsieve().ParseAndPaste(in, out, 0);
  // The count covers one character more than the text, so a result of "ab" comes back as 3 and the
  // last one is cut.
  return std::string(buffer.data(), static_cast<size_t>(n - 1));
}

struct EnrichedCase {
  const char* enriched;
  const char* text;
};

class Flowsieve : public ::testing::TestWithParam<EnrichedCase> {};

TEST_P(Flowsieve, Converts) { EXPECT_EQ(convert(GetParam().enriched), GetParam().text); }

// A lone line break turns into a blank, while a doubled one keeps a break. Parameters nest: in
// "<param>a<param>b</param>c</param>d" the first close ends only the inner level, so "c" is
// dropped too and "d" remains.
INSTANTIATE_TEST_SUITE_P(
    Enriched, Flowsieve,
    ::testing::Values(EnrichedCase{"one\r\ntwo", "one two"}, EnrichedCase{"one\r\n\r\ntwo", "one \r\ntwo"},
                      EnrichedCase{"<bold>word</bold>", "word"}, EnrichedCase{"a<<b", "a<b"},
                      EnrichedCase{"<lt>", "<"}, EnrichedCase{"<verbatim><<</verbatim>", "<<<"},
                      EnrichedCase{"<verbatim><bold>x\r\ny</verbatim>", "<bold>x\r\ny"},
                      EnrichedCase{"<color><param>red</param>hi</color>", "hi"},
                      EnrichedCase{"<param>a<param>b</param>c</param>d", "d"},
                      EnrichedCase{"<nofill>a\r\nb</nofill>", "a\r\nb"}, EnrichedCase{"a\r<b", "a <b"},
                      EnrichedCase{"a\n\nb", "a\n\nb"}, EnrichedCase{"end\r", "end"}));

TEST(FlowsieveLong, LongCommandIsKeptWhole) {
  const std::string command = "<" + std::string(10000, 'c') + ">";
  EXPECT_EQ(convert("a" + command + "b"), "ab");
  EXPECT_EQ(convert("<verbatim>" + command + "</verbatim>"), command);
}

}  // namespace
