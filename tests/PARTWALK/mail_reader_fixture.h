// A facade over tiny data files of its own, a fixed clock and the items
// that a reader gives for a message.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "PARTWALK/mailbody.h"
#include "PARTWALK/mailclock.h"
#include "PARTWALK/mailreader.h"
#include "PARTWALK/mailtexts.h"
#include "PARTWALK/quillmail.h"
#include "base/bounded.h"
#include "tests/bench/temp_dir.h"

// One step of a walk, copied into plain values so that gtest can compare whole vectors. The
// defaulted equality covers all four fields, so a right text with a wrong language still fails.
struct MailItem {
  int type;
  std::string name;
  int language;
  std::string text;
  bool operator==(const MailItem&) const = default;
};

// gtest finds this overload by argument-dependent lookup when a comparison fails. Message texts
// hold Latin-1 and Latin-2 bytes, so bytes outside printable ASCII are escaped: 0xE9 prints as
// \xE9.
inline void PrintTo(const MailItem& item, std::ostream* os) {
  *os << "{" << item.type << ", \"" << item.name << "\", " << item.language << ", \"";
  // The loop variable is unsigned because a signed 0xE9 would be negative and c >> 4 would index
  // before the start of hex.
  for (unsigned char c : item.text) {
    if (c == '\r') {
      *os << "\\r";
    } else if (c == '\n') {
      *os << "\\n";
    } else if (c < 32 || c >= 127) {
      static const char* hex = "0123456789ABCDEF";
      *os << "\\x" << hex[c >> 4] << hex[c & 15];
    } else {
      *os << c;
    }
  }
  *os << "\"}";
}

// 2004-01-20 12:00:00 UTC, a Tuesday.
inline time_t fixed_now() { return 1074600000; }

class MailReaderTest : public ::testing::Test {
 protected:
  // Runs once per suite, for the derived fixtures too. The expected texts name weekdays and GMT
  // times, so the time zone and the clock must not come from the machine.
  static void SetUpTestSuite() {
    setenv("TZ", "UTC", 1);
    tzset();
    mail_set_clock(fixed_now);
  }
  static void TearDownTestSuite() { mail_set_clock(nullptr); }

  // Writes the files and fills the record but loads nothing, so a test can still change options
  // before init() or its first read_message().
  MailReaderTest() : info(std::make_unique<CMailInfo>()) {
    dir.write("english.lex", "the\nand\nyou\nis\nto\nof\nit\ndone\nmessage\nhello\n");
    dir.write("french.lex", "le\nla\net\nde\nest\nvous\ncaf\xE9\nbonjour\n");
    dir.write("german.lex", "der\ndie\nund\nist\nnicht\n");
    dir.write("polish.lex", "dzi\xEAkuj\xEA\nza\nwiadomo\xB6\xE6\ni\ndo\njutra.\n");
    dir.write("english.ext", "pdf P D F\ngif gif\n");
    dir.write("smiley.lst", ":-) smile\n");
    dir.write("address.lst", "org org\n");
    dir.write("charlist.sep", "charlist=-=\nnumber=3\n");
    kvx::bounded_copy(info->dataDirectory, sizeof info->dataDirectory, dir.path().c_str());
    // The index is the language number: 1 English, 2 French, 4 German, 7 Polish. No file named
    // UNUSED is written, so the other languages have their phrases but no word list.
    const char* lexicons[9] = {"", "english.lex", "french.lex", "UNUSED", "german.lex", "UNUSED", "UNUSED",
                               "polish.lex", "UNUSED"};
    for (int lang = 0; lang < 9; ++lang) {
      kvx::bounded_copy(info->lexiconFile[lang], 256, lexicons[lang]);
      kvx::bounded_copy(info->subjectMessage[lang], 256, SubjectIntroduction[lang]);
      kvx::bounded_copy(info->senderMessage[lang], 256, SenderIntroduction[lang]);
      kvx::bounded_copy(info->receiverMessage[lang], 256, ReceiverIntroduction[lang]);
      kvx::bounded_copy(info->dateMessage[lang], 256, DateIntroduction[lang]);
      kvx::bounded_copy(info->quoteIntroduction[lang], 256, OrgMailIntroduction[lang]);
    }
    std::strcpy(info->extensionFile[1], "english.ext");
    std::strcpy(info->smileyListFile, "smiley.lst");
    std::strcpy(info->addressWordFile, "address.lst");
    std::strcpy(info->charlistFile, "charlist.sep");
  }

  // Loads the data (after the test has set its options).
  void init() { ASSERT_EQ(quill.Init(info.get()), 0); }

  // Opened as binary so that the CRLF line ends, which the parser depends on, arrive unchanged. A
  // file that cannot be opened gives an empty string.
  static std::string fixture(const std::string& name) {
    std::ifstream in(std::string(KVX_TEST_DATA_DIR) + "/mail/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Every item of the walk.
  std::vector<MailItem> read_message(const std::string& message, int mode = 7, int language = 1,
                                     unsigned short detect = 0) {
    // Options must be set before this point, since loading happens here. A failed assertion leaves
    // init() alone, and the walk below still runs.
    if (quill.status != 0) init();
    const C822Mail mail(CMailChunk(message.data(), static_cast<int>(message.size())));
    CMailReader reader(info.get(), &quill, &mail, mode, language, ~0UL);
    return walk(reader, detect);
  }

  // The cap of 1000 items turns a walk that does not end into a failed comparison instead of a
  // hang.
  static std::vector<MailItem> walk(CMailReader& reader, unsigned short detect) {
    std::vector<MailItem> items;
    for (int r = reader.GotoFirst(detect); r == 0 && items.size() < 1000; r = reader.GotoNext()) {
      char name[256] = "";
      reader.GetInfo(name, 0);
      const char* data = reader.GetData(nullptr);
      // The text is built from pointer and size because audio items contain NUL bytes.
      items.push_back({reader.GetType(nullptr), name, reader.GetLanguage(),
                       data != nullptr ? std::string(data, static_cast<size_t>(reader.GetSize())) : ""});
    }
    return items;
  }

  // Members are destroyed in reverse order: quill goes before info, whose pointer Init received,
  // and the folder goes last.
  kvx::test::TempDir dir;
  std::unique_ptr<CMailInfo> info;
  CQuillMail quill;
};
