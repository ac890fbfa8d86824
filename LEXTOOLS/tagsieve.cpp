// HTML to text.
#include "LEXTOOLS/tagsieve.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Turns HTML into plain 8-bit text in one pass, without building a document tree. ParseAndPaste
// reads the stream and hands over at "<" to GetTag and PasteHTMLTag, and at "&" to GetSpecialChar
// and PasteSpecialChar. White space is counted, not copied: a nonzero count becomes one blank
// before the next plain character, and the count that a tag returns replaces the one before it.
// The helpers share the stream pointers that ParseAndPaste sets, so they can run only after it has
// set them.
constexpr size_t kTagMax = 511;  // "<" and 510 characters after it

// One entity name without its "&" and ";". PasteSpecialChar tries these names last, after the
// texts and the numbers.
struct Entity {
  const char* name;
  // Unsigned, because values from 128 to 255 would be a narrowing error in the table where char is
  // signed; the cast comes on output.
  unsigned char byte;
};

// Named entities that become one byte: ISO 8859-1, and Windows code page
// 1252 for 128-159. Names compare exactly, case included.
constexpr Entity kEntities[] = {
    {"AElig", 198},  {"Acirc", 194},   {"Atilde", 195}, {"Auml", 196},    {"Agrave", 192}, {"Aacute", 193},
    {"Aring", 197},  {"acute", 180},   {"agrave", 224}, {"aacute", 225},  {"acirc", 226},  {"atilde", 227},
    {"auml", 228},   {"aring", 229},   {"aelig", 230},  {"amp", 38},      {"apos", 39},    {"ast", 42},
    {"brvbar", 166}, {"bull", 149},    {"Ccedil", 199}, {"ccedil", 231},  {"cedil", 184},  {"curren", 164},
    {"cent", 162},   {"colon", 58},    {"comma", 44},   {"Dagger", 135},  {"dagger", 134}, {"die", 168},
    {"deg", 176},    {"divide", 247},  {"dollar", 36},  {"Egrave", 200},  {"Eacute", 201}, {"Ecirc", 202},
    {"Euml", 203},   {"ETH", 208},     {"egrave", 232}, {"eacute", 233},  {"ecirc", 234},  {"euml", 235},
    {"eth", 240},    {"euro", 128},    {"excl", 33},    {"equals", 61},   {"fnof", 131},   {"frac14", 188},
    {"frac12", 189}, {"frac34", 190},  {"gt", 62},      {"hellip", 133},  {"hyphen", 45},  {"Igrave", 204},
    {"Iacute", 205}, {"Icirc", 206},   {"Iuml", 207},   {"igrave", 236},  {"iacute", 237}, {"icirc", 238},
    {"iuml", 239},   {"iquest", 191},  {"iexcl", 161},  {"lt", 60},       {"lsqauo", 139}, {"lsquo", 145},
    {"ldquo", 147},  {"laquo", 171},   {"lpar", 40},    {"lsqb", 91},     {"mdash", 151},  {"macr", 175},
    {"micro", 181},  {"middot", 183},  {"Ntilde", 209}, {"ntilde", 241},  {"ndash", 150},  {"nbsp", 160},
    {"not", 172},    {"OElig", 140},   {"Ograve", 210}, {"Oacute", 211},  {"Ocirc", 212},  {"Otilde", 213},
    {"Ouml", 214},   {"Oslash", 216},  {"oelig", 156},  {"ograve", 242},  {"oacute", 243}, {"ocirc", 244},
    {"otilde", 245}, {"ouml", 246},    {"oslash", 248}, {"oline", 152},   {"ordf", 170},   {"ordm", 186},
    {"period", 46},  {"plusmn", 177},  {"pound", 163},  {"permil", 137},  {"para", 182},   {"percent", 37},
    {"plus", 43},    {"quest", 63},    {"quot", 34},    {"raquo", 187},   {"rsquo", 146},  {"rdquo", 148},
    {"rsaquo", 155}, {"rpar", 41},     {"rsqb", 93},    {"Scaron", 138},  {"scaron", 154}, {"sect", 167},
    {"shy", 173},    {"sup2", 178},    {"sup3", 179},   {"sup1", 185},    {"szlig", 223},  {"THORN", 222},
    {"thorn", 254},  {"tilde", 152},   {"times", 215},  {"Ugrave", 217},  {"Uacute", 218}, {"Ucirc", 219},
    {"Uuml", 220},   {"ugrave", 249},  {"uacute", 250}, {"ucirc", 251},   {"uuml", 252},   {"verbar", 124},
    {"Yuml", 159},   {"yen", 165},     {"Yacute", 221}, {"yacute", 253},  {"yuml", 255},
};

// Searched before numbers are converted, so "#153" becomes "[Trademark]" although
// PasteNumericEntity would accept 153 as a plain byte.
struct EntityText {
  const char* name;
  const char* text;
};

// Entities that become a text: the named and numeric forms.
constexpr EntityText kEntityTexts[] = {
    {"copy", "[Copyright]"}, {"#169", "[Copyright]"}, {"reg", "[Registered]"}, {"#174", "[Registered]"},
    {"trade", "[Trademark]"}, {"#153", "[Trademark]"}, {"#60", "<"},           {"#62", ">"},
    {"#38", "&"},             {"#34", "\""},
};

// Needed because the code points from 260 up do not fit a byte: 261 goes out as 0xB1.
struct PolishLetter {
  long codePoint;
  unsigned char byte;
};

// Unicode code points of the Polish letters and their ISO 8859-2 bytes.
constexpr PolishLetter kPolishLetters[] = {
    {211, 211},  {243, 243},  {260, 0xA1}, {261, 0xB1}, {262, 0xC6}, {263, 0xE6}, {280, 0xCA}, {281, 0xEA},
    {321, 0xA3}, {322, 0xB3}, {323, 0xD1}, {324, 0xF1}, {346, 0xA6}, {347, 0xB6}, {377, 0xAC}, {378, 0xBC},
    {379, 0xAF}, {380, 0xBF},
};

// A fixed set, so the result does not depend on the locale and a negative char is no problem, as
// it would be for isspace. Byte 160 is not in the set and counts as text.
bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Changes only A to Z; bytes above 127 stay as they are in any locale.
std::string ascii_lower(const char* s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  return out;
}

// Tags are matched in capitals or in small letters, never in mixed case.
bool is_tag(const std::string& tag, const char* upper) { return tag == upper || tag == ascii_lower(upper); }

// A prefix lets tags with attributes through, such as <TD WIDTH="5">, but longer names too: "<TH"
// also takes <THEAD>. A tag shorter than the prefix simply compares unequal.
bool starts_tag(const std::string& tag, const char* upper) {
  const size_t n = std::strlen(upper);
  return tag.compare(0, n, upper) == 0 || tag.compare(0, n, ascii_lower(upper)) == 0;
}

bool is_any(const std::string& tag, std::initializer_list<const char*> uppers) {
  for (const char* u : uppers) {
    if (is_tag(tag, u)) return true;
  }
  return false;
}

bool starts_any(const std::string& tag, std::initializer_list<const char*> uppers) {
  for (const char* u : uppers) {
    if (starts_tag(tag, u)) return true;
  }
  return false;
}

}  // namespace

bool CTagsieve::GetNextChar(char& c) { return static_cast<bool>(m_in->get(c)); }

void CTagsieve::PutChar(char c) { m_out->put(c); }

void CTagsieve::PutStr(const char* s) { m_out->write(s, static_cast<std::streamsize>(std::strlen(s))); }

// A ">" between double quotes belongs to an attribute value and does not end the tag. Line ends
// are dropped, so a tag broken over two lines still compares equal to its name. Characters past
// the limit are read but not kept, which leaves the stream behind the tag however long it is. At
// the end of the input the part read so far is returned.
std::string CTagsieve::GetTag() {
  std::string tag = "<";
  bool quoted = false;
  char c;
  while (GetNextChar(c)) {
    if (c == '\n' || c == '\r') continue;
    if (tag.size() < kTagMax) tag.push_back(c);
    if (c == '"') quoted = !quoted;
    if (c == '>' && !quoted) break;
  }
  return tag;
}

// Both chains run for each tag: the first sets the blank count, the second adds to it. A tag that
// neither knows writes nothing and returns 0, so "a<SPAN>b" becomes "ab".
int CTagsieve::PasteHTMLTag(const std::string& tag) {
  int blanks = 0;
  // First chain: structure tags.
  if (is_tag(tag, "<HTML>")) {
    PutStr("\r\n");
  } else if (is_any(tag, {"<BODY>", "<TBODY>"})) {
    blanks = 1;
  } else if (is_any(tag, {"</HEAD>", "<CENTER>", "</CENTER>"})) {
    PutStr("\r\n");
    blanks = 1;
  } else if (is_tag(tag, "</P>")) {
    PutStr("\r\n\r\n");
    // At -1, one blank or tab that follows brings the count to 0, so in "</P> x" the x starts its
    // line without a blank. <BR> works the same way.
    blanks = -1;
  } else if (is_tag(tag, "<BR>")) {
    PutStr("\r\n");
    blanks = -1;
  } else if (starts_tag(tag, "<H") && tag.size() == 4) {
    // Four characters fit <H1> to <H6>, but also <HR>: it breaks the line here, then draws its
    // rule in the second chain and returns 2.
    PutStr("\r\n");
    blanks = 1;
  } else if (starts_tag(tag, "</H")) {
    // Five characters fit </H1> to </H6>; a longer tag such as </HTML> gets only the blank count.
    if (tag.size() == 5) PutStr("\r\n");
    blanks = 1;
  } else if (is_tag(tag, "<DL>")) {
    blanks = 1;
  } else if (is_tag(tag, "</DL>")) {
    PutStr("\r\n");
    blanks = 1;
  } else if (is_any(tag, {"<DD>", "<LI>"})) {
    PutStr("\r\n\t\t");
  } else if (is_tag(tag, "<DT>")) {
    PutChar('\t');
  } else if (is_tag(tag, "<UL>")) {
    blanks = 1;
  }

  // Second chain: every tag that matches adds one to the blank count.
  if (is_any(tag, {"</UL>", "</OL>", "<TABLE>", "</TABLE>", "</TH>", "</TR>", "</DIV>"})) {
    PutStr("\r\n");
    ++blanks;
  } else if (is_any(tag, {"<OL>", "<BLINK>", "</BLINK>", "<B>", "</B>", "<I>", "</I>"}) ||
             starts_any(tag, {"<IMG", "<A HREF", "<!--"})) {
    ++blanks;
  } else if (starts_tag(tag, "<TH")) {
    PutStr("\r\n\t");
    ++blanks;
  } else if (starts_any(tag, {"<TR", "<TD"})) {
    PutChar('\t');
    ++blanks;
  } else if (starts_tag(tag, "<HR")) {
    PutStr(std::string(80, '_').c_str());
    PutStr("\r\n\r\n");
    ++blanks;
  } else if (starts_tag(tag, "<FORM")) {
    m_tagState = 1;
    ++blanks;
  } else if (starts_tag(tag, "<SCRIPT")) {
    m_tagState = 2;
    ++blanks;
  } else if ((starts_tag(tag, "</FORM") && m_tagState == 1) || (starts_tag(tag, "</SCRIPT") && m_tagState == 2)) {
    // a closing tag counts only for the block that is open
    PutStr("\r\n");
    m_tagState = 0;
    ++blanks;
  }
  return blanks;
}

std::string CTagsieve::GetSpecialChar() {
  std::string name;
  char c;
  while (GetNextChar(c)) {
    if (c == ';') break;
    if (c == '\n' || c == '\r') continue;
    if (c == ' ') {
      // For an "&" with a blank right after it the name becomes "& ", a form that PasteSpecialChar
      // recognises as a plain ampersand and writes as it is.
      name += "& ";
      break;
    }
    name.push_back(c);
  }
  return name;
}

// Puts an entity that no table knows back between "&" and ";", so that its name stays in the text.
void CTagsieve::PasteSpecialCharString(const std::string& name) {
  PutChar('&');
  m_out->write(name.data(), static_cast<std::streamsize>(name.size()));
  PutChar(';');
}

// Expects a name that starts with "#" and reads decimal digits after it. On false nothing has been
// written, and the caller puts the entity back as text.
bool CTagsieve::PasteNumericEntity(const std::string& name) {
  const char* digits = name.c_str() + 1;
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would reject
  // a good number.
  errno = 0;
  const long value = std::strtol(digits, &end, 10);
  // No digits at all ends here: "#x41" stops at the x and stays "&#x41;" in the text.
  if (end == digits || errno == ERANGE) return false;
  for (const PolishLetter& letter : kPolishLetters) {
    if (letter.codePoint == value) {
      PutChar(static_cast<char>(letter.byte));
      return true;
    }
  }
  // Keeps control characters other than the tab out of the text, above all 0, which would look
  // like the final NUL. Numbers above 255 that are not Polish letters fail as well: 8364 stays
  // "&#8364;".
  if (value == 9 || (value >= 32 && value <= 255)) {
    PutChar(static_cast<char>(value));
    return true;
  }
  return false;
}

void CTagsieve::PasteSpecialChar(const std::string& name) {
  // The lowered first character only chooses the branch; the table searches below use the name as
  // written.
  const std::string lowered = ascii_lower(name.substr(0, 1).c_str());
  const char first = lowered.empty() ? '\0' : lowered[0];
  if (first == '&') {
    if (name == "& ") PutStr("& ");
    return;
  }
  // An empty name, as in "&;", or one that starts with another character writes nothing.
  if (first != '#' && !(first >= 'a' && first <= 'z')) return;
  for (const EntityText& entity : kEntityTexts) {
    if (name == entity.name) {
      PutStr(entity.text);
      return;
    }
  }
  if (first == '#') {
    if (!PasteNumericEntity(name)) PasteSpecialCharString(name);
    return;
  }
  for (const Entity& entity : kEntities) {
    if (name == entity.name) {
      PutChar(static_cast<char>(entity.byte));
      return;
    }
  }
  PasteSpecialCharString(name);
}

int CTagsieve::ParseAndPaste(std::istream& in, CoolOstrstream& out, int /*unused*/) {
  m_in = &in;
  m_out = &out;
  m_tagState = 0;
  int blanks = 0;
  char c;
  while (GetNextChar(c)) {
    if (c == '<') {
      // The tag's count is about to replace this one, so a single pending blank must go out now:
      // without it "a <SPAN>b" would lose the gap between a and b.
      if (blanks == 1) PutChar(' ');
      blanks = PasteHTMLTag(GetTag());
    } else if (c == '&') {
      PasteSpecialChar(GetSpecialChar());
      blanks = 0;
    } else if (is_white(c)) {
      if (c != '\n' && c != '\r') ++blanks;
    } else {
      // However long the run was, one blank goes out: "a", three blanks and "b" give "a b".
      if (blanks != 0) PutChar(' ');
      PutChar(c);
      blanks = 0;
    }
  }
  // Written even for empty input, and before pcount is asked, so that the result includes it.
  PutChar('\0');
  return out.pcount();
}
