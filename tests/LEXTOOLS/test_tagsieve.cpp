// HTML to text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LEXTOOLS/tagsieve.h"

namespace {

// Runs CTagsieve over in-memory streams and compares the plain text left from HTML. This helper
// returns the text without its final NUL and can hand back the raw count, while the last test sets
// up its own tiny buffer to see what happens when the output is full. The room of four times the
// input plus 400 bytes is needed because short tags can grow: the five characters of "<HR>x"
// become 88.
std::string strip(const std::string& html, int* count = nullptr) {
  std::vector<char> buffer(html.size() * 4 + 400);
  CoolIstrstream in(html.data(), html.size());
  CoolOstrstream out(buffer.data(), buffer.size());
  const int n = CTagsieve().ParseAndPaste(in, out, 0);
  if (count != nullptr) *count = n;
  // Guards the subtraction: a count of 0 or below would otherwise turn into a huge length.
  return std::string(buffer.data(), static_cast<size_t>(n > 0 ? n - 1 : 0));
}

struct HtmlCase {
  const char* html;
  const char* text;
};

class Tagsieve : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(Tagsieve, Strips) { EXPECT_EQ(strip(GetParam().html), GetParam().text); }

const std::string kRule = std::string(80, '_');

// Tags match in all upper or all lower case, so "<Br>" is dropped without a line break. Entity
// names are case-sensitive: "&Eacute;" and "&eacute;" differ, and "&EACUTE;" stays as text. A ">"
// inside quotes does not end the tag. Number 9 is converted but 31 is kept as written.
INSTANTIATE_TEST_SUITE_P(
    Html, Tagsieve,
    ::testing::Values(HtmlCase{"a    b", "a b"}, HtmlCase{"a\r\nb", "ab"}, HtmlCase{"<BR>x", "\r\n x"},
                      HtmlCase{"<br> x", "\r\nx"}, HtmlCase{"<Br>x", "x"}, HtmlCase{"<H1>T</H1>", "\r\n T\r\n"},
                      HtmlCase{"<P>a</P>b", "a\r\n\r\n b"}, HtmlCase{"<B>bold</B> x", " bold x"},
                      HtmlCase{"<a href=\"x>y\">link</a>", " link"}, HtmlCase{"<A HREF=x>l</A>", " l"},
                      HtmlCase{"<TD>a<td>b", "\t a\t b"}, HtmlCase{"<LI>one", "\r\n\t\tone"},
                      HtmlCase{"&eacute;&Eacute;&EACUTE;", "\xE9\xC9&EACUTE;"}, HtmlCase{"&#322;", "\xB3"},
                      HtmlCase{"&#8364;", "&#8364;"}, HtmlCase{"&#65;&#9;&#31;", "A\t&#31;"},
                      HtmlCase{"AT& T", "AT& T"}, HtmlCase{"&copy; &#174;", "[Copyright][Registered]"},
                      HtmlCase{"&euro;&bull;&lsqauo;", "\x80\x95\x8B"}, HtmlCase{"&ensp;", "&ensp;"},
                      HtmlCase{"&#x41;", "&#x41;"}, HtmlCase{"&;x", "x"},
                      HtmlCase{"</FORM><FORM>f</FORM>", " f\r\n"},
                      HtmlCase{"<SCRIPT>var</SCRIPT>", " var\r\n"}));

TEST(TagsieveRule, FourCharacterRuleIsAlsoAHeading) {
  // "<HR>" has the length of "<H1>", so it also gets a heading's line break in front and blank
  // behind. The longer tag with an attribute gives just the rule and its two breaks.
  EXPECT_EQ(strip("<HR>x"), "\r\n" + kRule + "\r\n\r\n x");
  EXPECT_EQ(strip("<hr width=1>"), kRule + "\r\n\r\n");
}

TEST(TagsieveCount, CountIncludesTheFinalNul) {
  int count = 0;
  EXPECT_EQ(strip("ab", &count), "ab");
  EXPECT_EQ(count, 3);
}

TEST(TagsieveLong, LongEntityNameAndTagStayBounded) {
  const std::string name(10000, 'e');
  // An unknown entity is copied back whole, with its "&" and ";".
  EXPECT_EQ(strip("&" + name + ";x"), "&" + name + ";x");
  // The long tag is not mistaken for "<B>", which would have put a blank before the "y".
  EXPECT_EQ(strip("<B" + std::string(10000, 'x') + ">y"), "y");
}

TEST(TagsieveFull, OutputStopsAtTheBufferEnd) {
  char buffer[4];
  const std::string html = "abcdefgh";
  CoolIstrstream in(html.data(), html.size());
  CoolOstrstream out(buffer, sizeof buffer);
  // A full buffer returns the characters stored and leaves no room for the final NUL, so the text
  // is compared by length.
  EXPECT_EQ(CTagsieve().ParseAndPaste(in, out, 0), 4);
  EXPECT_TRUE(out.fail());
  EXPECT_EQ(std::string(buffer, 4), "abcd");
}

}  // namespace
