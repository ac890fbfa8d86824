// The data shipped with the mail library: it loads, its 8-bit bytes are
// right, and it recognises a few sentences of each language.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "PARTWALK/data/latin.h"
#include "PARTWALK/mailkeys.h"
#include "common/TONGUEPICK/tonguepick.h"
#include "LEXTOOLS/memstream.h"
#include "mail_data_fixture.h"

namespace {

// Binary mode keeps carriage returns and 8-bit bytes as they are on disk. A file that can't be
// opened comes back as an empty string.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the small per-test files by the shipped directory and the library's own default names,
// so these tests also check that each of those names matches a file on disk. Slots 1 to 8 are
// filled, one per language.
class ShippedData : public MailDataFixture {
 protected:
  void SetUp() override {
    kvx::bounded_copy(info->dataDirectory, sizeof info->dataDirectory, KVX_MAIL_DATA_DIR);
    for (int lang = 1; lang <= 8; ++lang) {
      std::strcpy(info->lexiconFile[lang], FichDefLex[lang]);
      std::strcpy(info->abbreviationFile[lang], FichDefAbrev[lang]);
      std::strcpy(info->exceptionFile[lang], FichDefExcept[lang]);
      std::strcpy(info->extensionFile[lang], FichDefExtens[lang]);
    }
    std::strcpy(info->smileyListFile, kMailSmileyFile);
    std::strcpy(info->addressWordFile, kMailAddressWordFile);
    std::strcpy(info->charlistFile, kMailCharlistFile);
  }
};

TEST_F(ShippedData, LoadsWithStatusZero) {
  ASSERT_EQ(load(), 0);
  int languages = 0;
  for (lexList* node = lexicons; node != nullptr; node = node->next) ++languages;
  EXPECT_EQ(languages, 8);
  EXPECT_EQ(listed(abbreviations[1], "Dr"), "Doctor");
  EXPECT_EQ(listed(extensions[2], "txt"), "texte");
  EXPECT_EQ(listed(smileys, ":-)"), "\\pause{100ms} smiley \\pause{100ms}");
  EXPECT_EQ(listed(addressWords, "www"), "W W W");
  EXPECT_EQ(separators.number, 3);
}

// The newlines around each word make the match a whole line. A lexicon saved again as UTF-8 would
// fail, because its accented letters would take two bytes each.
TEST_F(ShippedData, FilesAreEightBitInTheirCoding) {
  const std::string french = read_file(std::string(KVX_MAIL_DATA_DIR) + "/french.lex");
  EXPECT_NE(french.find("\nd\xE9j\xE0\n"), std::string::npos);  // "deja" with e acute 0xE9, a grave 0xE0
  const std::string polish = read_file(std::string(KVX_MAIL_DATA_DIR) + "/polish.lex");
  EXPECT_NE(polish.find("\n\xB6roda\n"), std::string::npos);  // s acute is 0xB6 in ISO 8859-2
  EXPECT_EQ(french.find("##"), std::string::npos);              // source notes are not shipped
}

TEST_F(ShippedData, RecognisesEachLanguage) {
  ASSERT_EQ(load(), 0);
  std::ifstream in(std::string(KVX_TEST_DATA_DIR) + "/sentences.txt");
  std::string line;
  int checked = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // A sentence line starts with its language digit, then one separating character, then the text
    // in UTF-8.
    const int expected = line[0] - '0';
    std::string text;
    // The lexicons hold 8-bit words, so the sentence must be put into the same coding before it is
    // compared; Polish, language 7, uses Latin-2.
    ASSERT_TRUE(utf8_to_latin(line.substr(2), expected == 7 ? MailCoding::kLatin2 : MailCoding::kLatin1, text));
    CoolIstrstream stream(text.data(), text.size());
    EXPECT_EQ(CTonguepick().StreamTonguepick(lexicons, stream, ~0UL), expected) << line;
    ++checked;
  }
  // Without this count a missing or empty sentence file would pass, as the loop would not run at
  // all.
  EXPECT_EQ(checked, 8);
}

}  // namespace
