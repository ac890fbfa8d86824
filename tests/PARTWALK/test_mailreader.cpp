// The mail reader over real messages: the items of each fixture.
#include <string>
#include <vector>

#include "mail_reader_fixture.h"

namespace {

// These three items are shared by the fixtures that have the same sender, receiver and date. Their
// language is 1, the one read_message passes by default.
const MailItem kSender{1, "_SENDER_", 1, "From: Jane Doe ."};
const MailItem kReceiver{4, "_RECEIVER_", 1, "To: bob at example dot org."};
// The date is read day first: 5/1/2004 is 5 January, a Monday.
const MailItem kDate{2, "_DATE_", 1, "Sent: on Monday, the 5/1/2004 at 13:05 GMT.."};

// The subject is expected with language 0, not with the 1 of the other header items, when no
// language detection is asked for.
MailItem subject(const std::string& text) { return {3, "_SUBJECT_", 0, "About: " + text + "."}; }
// The language of a body is its own and can differ from that of the reader: a French text gives 2
// in a walk started with 1.
MailItem body(int language, const std::string& text, const char* name = "_TEXT/STD_") {
  return {6, name, language, text};
}

struct FixtureCase {
  const char* file;
  std::vector<MailItem> bodies;  // the items after sender, receiver, subject and date
  const char* subject;
};

// The parameter comes from WithParamInterface because MailReaderTest already derives from
// testing::Test, and TestWithParam would bring in a second one.
class MailFixtures : public MailReaderTest, public ::testing::WithParamInterface<FixtureCase> {};

TEST_P(MailFixtures, ItemsInWalkOrder) {
  // The walk gives the header items as types 1, 4, 3, 2, so the subject stands at index 2 and the
  // bodies start at index 4. Other tests here rely on these positions.
  std::vector<MailItem> expected = {kSender, kReceiver, subject(GetParam().subject), kDate};
  expected.insert(expected.end(), GetParam().bodies.begin(), GetParam().bodies.end());
  EXPECT_EQ(read_message(fixture(GetParam().file)), expected);
}

// An embedded message gives its own four header items before its body, so the digest adds two
// groups of five. The Polish text keeps its code page bytes behind a marker that names the page.
// Audio data is given with its length because it starts with a NUL byte.
INSTANTIATE_TEST_SUITE_P(
    Messages, MailFixtures,
    ::testing::Values(
        FixtureCase{"alternative_plain_html.eml", {body(0, "\r\n Rich  version .")}, "Plain then HTML"},
        FixtureCase{"alternative_html_plain.eml", {body(0, "First\r\n\r\n")}, "HTML then plain"},
        FixtureCase{"quoted_printable.eml", {body(2, "a=bc caf\xE9\r\n")}, "QP"},
        FixtureCase{"base64_text.eml", {body(1, "Hello from base64.")}, "Base64"},
        FixtureCase{"html_body.eml", {body(0, "\r\n \r\n Title\r\n caf\xE9& tea\r\n\r\n line\r\n break")}, "HTML"},
        FixtureCase{"windows1250.eml",
                    {body(7, "\\alpha{cpw1250} Dzi\xEAkuj\xEA za wiadomo\x9C\xE6 i do jutra.\r\n")},
                    "Polish"},
        FixtureCase{"enriched.eml", {body(0, "Bold text continues. \r\nNext <paragraph>. ")}, "Enriched"},
        FixtureCase{"digest.eml",
                    {{1, "_SENDER_", 1, "From: alice at example dot COM."},
                     {4, "_RECEIVER_", 1, "The destination of this message is not specified.."},
                     subject("First"),
                     {2, "_DATE_", 1, "This message contains no date.."},
                     body(0, "One."),
                     {1, "_SENDER_", 1, "From: carol at example dot COM."},
                     {4, "_RECEIVER_", 1, "The destination of this message is not specified.."},
                     subject("Second"),
                     {2, "_DATE_", 1, "This message contains no date.."},
                     body(0, "Two.")},
                    "Digest"},
        FixtureCase{"forwarded.eml",
                    {body(0, "See below."),
                     {1, "_SENDER_", 1, "From: dave at example dot NET."},
                     {4, "_RECEIVER_", 1, "To: jane at example dot COM."},
                     subject("News"),
                     {2, "_DATE_", 1, "Sent: on Tuesday, the 6/1/2004 at 9:00 GMT.."},
                     body(0, "Inner text.")},
                    "Fwd: news"},
        FixtureCase{"audio.eml",
                    {{7, "BARE.AU", 1, std::string("\x00\x01\x02\x03\x04\x05\x06\x07", 8)},
                     {7, "HEAD.AU", 1, "\n\x0B\x0C\r"}},
                    "Audio"},
        FixtureCase{"quoted_reply.eml",
                    {body(1, "\r\nYou wrote :\r\n Is it done?\r\n Tell me.\r\n\r\nAnswer :\r\nYes, it is done.\r\n")},
                    "Reply to the message about : question"},
        FixtureCase{"item_task.eml", {body(0, "Item Type: Task\r\nDo it.\r\n")}, "Task"},
        FixtureCase{"unquoted_boundary.eml", {body(0, "Read whole.")}, "Unquoted"}));

TEST_F(MailReaderTest, EncodedWordsInHeaders) {
  // The sender, receiver and time differ from the shared items, so all of them are spelled out.
  const std::vector<MailItem> expected = {
      {1, "_SENDER_", 1, "From: J\xE9r\xF4me ."},
      {4, "_RECEIVER_", 1, "To:  bob at example dot org."},  // the lower-case q word is dropped
      {3, "_SUBJECT_", 0, "About: caf\xE9 cr\xE8me and  tea."},
      {2, "_DATE_", 1, "Sent: on Monday, the 5/1/2004 at 14:05 GMT.."},
      body(0, "Body.\r\n")};
  EXPECT_EQ(read_message(fixture("encoded_words.eml")), expected);
}

TEST_F(MailReaderTest, FoldedSubjectKeepsItsLineBreak) {
  const std::vector<MailItem> items = read_message(fixture("folded_subject.eml"));
  // Stops the test before index 2 is used on a shorter list.
  ASSERT_GE(items.size(), 3u);
  EXPECT_EQ(items[2], subject("first half\r\n second half"));
}

TEST_F(MailReaderTest, ItemTypeTaskWithEditionKeb) {
  // The edition code is set before read_message loads the data. It changes just the item's name:
  // the table above expects the same file as _TEXT/STD_ without it.
  std::strcpy(info->editionCode, "KEB");
  const std::vector<MailItem> items = read_message(fixture("item_task.eml"));
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[4], body(0, "Item Type: Task\r\nDo it.\r\n", "_TEXT/TASK_"));
}

TEST_F(MailReaderTest, ApplicationAndImageNoticesWithTheReport) {
  // The tests below show the steps: 1 reports the count, 3 adds the names, and with 7 the parts
  // that cannot be read give notices of their own. The image is named in the report but not
  // counted, hence 1 file and two names. "P D F" comes from the extension list of the fixture.
  info->readOptions = 7;
  const std::vector<MailItem> expected = {
      kSender,
      kReceiver,
      subject("Report"),
      kDate,
      {5, "_ATTACHMENT_", 1, "This mail contains 1 attached file : Report dot P D F, logo dot gif."},
      body(1, "See the report."),
      {8, "REPORT.PDF", 1, "This Adobe Acrobat document cannot be read : REPORT dot P D F.\r\n"},
      {9, "LOGO.GIF", 1, "This image mail-part cannot be read : LOGO dot gif.\r\n"}};
  EXPECT_EQ(read_message(fixture("application.eml")), expected);
}

TEST_F(MailReaderTest, ReadingModesGiveTheirItemsOnly) {
  const std::string message = fixture("quoted_reply.eml");
  // The mode is not the item type: mode 2 gives the subject, whose type is 3, and mode 1 the date,
  // whose type is 2. Mode 5 gives the four header items together.
  EXPECT_EQ(read_message(message, 2), std::vector<MailItem>{subject("Reply to the message about : question")});
  EXPECT_EQ(read_message(message, 0), std::vector<MailItem>{kSender});
  EXPECT_EQ(read_message(message, 1), std::vector<MailItem>{kDate});
  EXPECT_EQ(read_message(message, 5).size(), 4u);
  const std::vector<MailItem> bodies = read_message(message, 6);
  // Code that wants the body in mode 6 must therefore skip items without text, as body_texts does
  // below.
  ASSERT_EQ(bodies.size(), 5u);  // four empty items in place of the header entries, then the body
  EXPECT_EQ(bodies[0].type, 6);
  EXPECT_EQ(bodies[0].text, "");
}

TEST_F(MailReaderTest, LanguageFoundFromTheFirstBody) {
  // The walk starts with language 1, and the last argument asks for detection. The body is Polish,
  // so even the header items that come before it are introduced in language 7.
  const std::vector<MailItem> items = read_message(fixture("windows1250.eml"), 7, 1, 1);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0], (MailItem{1, "_SENDER_", 7, "Od: Jane Doe ."}));
  EXPECT_EQ(items[1], (MailItem{4, "_RECEIVER_", 7, "Do: bob ma\xB3pa example kropka org."}));
  EXPECT_EQ(items[2], (MailItem{3, "_SUBJECT_", 7, "Temat: Polish."}));
  // The byte 0xB3 is written in octal here because the letters after it, a and e, would be read as
  // digits of a hex escape.
  EXPECT_EQ(items[3], (MailItem{2, "_DATE_", 7, "Wys\263ano:  poniedzia\263ek,  5/1/2004 o godz. 13:05 GMT.."}));
}

TEST_F(MailReaderTest, DutchIsALanguageOfItsOwn) {
  // Language 8 has no word list in the fixture. The introduction comes from the phrases of the
  // record, which are filled for all nine languages.
  const std::vector<MailItem> items = read_message(fixture("quoted_reply.eml"), 2, 8);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, "Onderwerp: Beantwoord het berricht over :  question.");
}

// A message with n application attachments.
std::string with_attachments(int n) {
  // The files are named f0.bin, f1.bin and so on, and there is no text part, so the count in the
  // report equals n.
  std::string m = "From: a@b.c\r\nSubject: n\r\nContent-Type: multipart/mixed; boundary=\"z\"\r\n\r\n";
  for (int i = 0; i < n; ++i) {
    m += "--z\r\nContent-Type: application/octet-stream; name=\"f" + std::to_string(i) + ".bin\"\r\n\r\nxx\r\n";
  }
  return m + "--z--\r\n";
}

// The expected report depends on language and count together, since the noun changes with the
// number.
struct ReportCase {
  int language;
  int count;
  const char* report;
};

class AttachmentReport : public MailReaderTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(AttachmentReport, CountAndPlural) {
  // With option 1 alone the report gives the count and ends without the names. It is set before
  // read_message, which does the loading.
  info->readOptions = 1;
  // Mode 4 gives the attachment report and nothing else, hence one item.
  const std::vector<MailItem> items = read_message(with_attachments(GetParam().count), 4, GetParam().language);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].type, 5);
  EXPECT_EQ(items[0].text, GetParam().report);
}

// Polish has more than one plural: 2 takes the ending i and 5 takes \xF3w. The case of 22 shows
// that the last digit decides, not the size of the number. The French word uses an octal escape
// because the c after it is a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Reports, AttachmentReport,
    ::testing::Values(ReportCase{4, 3, "Diese Nachtricht beinhaltet 3 beigefl\xFCgte Dateien ."},
                      ReportCase{2, 1, "Ce message contient une pi\350ce jointe ."},
                      ReportCase{7, 2, "Ta wiadomo\xB6\xE6 zawiera 2 za\xB3\xB1sznik" "i ."},
                      ReportCase{7, 5, "Ta wiadomo\xB6\xE6 zawiera 5 za\xB3\xB1sznik\xF3w ."},
                      ReportCase{7, 22, "Ta wiadomo\xB6\xE6 zawiera 22 za\xB3\xB1sznik" "i ."},
                      ReportCase{6, 1, "Questo messagio contiene 1 documento allegato ."},
                      ReportCase{1, 2, "This mail contains 2 attached files ."},
                      ReportCase{8, 2, "Dit bericht bevat 2 b\xFF agen ."}));

TEST_F(MailReaderTest, ReportWithNamesInGerman) {
  // Option 3 adds the names to the count, with the dot spoken in the language of the reader,
  // Punkt.
  info->readOptions = 3;
  const std::vector<MailItem> items = read_message(with_attachments(3), 4, 4);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text,
            "Diese Nachtricht beinhaltet 3 beigefl\xFCgte Dateien : f0 Punkt bin, f1 Punkt bin, f2 Punkt bin.");
}

TEST_F(MailReaderTest, DescribedPartIsPreparedAtOnce) {
  // This test builds its own reader instead of calling read_message, so it must load the data
  // itself.
  init();
  const std::string text = "Hello you.";
  const C822MailPart part(CMailChunk(text.data(), static_cast<int>(text.size())), 6, CMailChunk("text/plain"),
                          CMailChunk(""), CMailChunk(""));
  // A reader made from a single part has its item ready without GotoFirst. There is no message to
  // walk, so both moves and the attachment number give -1.
  CMailReader reader(info.get(), &quill, &part, 1, ~0UL);
  EXPECT_EQ(reader.GetType(nullptr), 6);
  EXPECT_EQ(std::string(reader.GetData(nullptr), static_cast<size_t>(reader.GetSize())), "Hello you.");
  EXPECT_EQ(reader.GotoFirst(0), -1);
  EXPECT_EQ(reader.GotoNext(), -1);
  EXPECT_EQ(reader.GetAttachmentNumber(), -1);
}

TEST_F(MailReaderTest, TextBeyondTheLimitIsCutAndReported) {
  // The limit includes the terminator: 16 leaves 15 of the 100 letters. It is set before init()
  // like the other options.
  info->textLimit = 16;
  init();
  const std::string message = "Subject: x\r\n\r\n" + std::string(100, 'a') + "\r\n";
  const C822Mail mail(CMailChunk(message.data(), static_cast<int>(message.size())));
  CMailReader reader(info.get(), &quill, &mail, 6, 1, ~0UL);
  ASSERT_EQ(reader.GotoField(CMailReader::kText), 0);
  // Passes over the empty items that mode 6 gives in place of the header entries, until one has
  // text or the walk ends.
  while (reader.GetSize() == 0 && reader.GotoNext() == 0) {
  }
  int complete = 1;
  const char* data = reader.GetData(&complete);
  EXPECT_EQ(complete, 0);
  EXPECT_EQ(reader.GetSize(), 15);
  EXPECT_EQ(std::strlen(data), 15u);
  // The cut is reported once: the first call sets complete to 0, and a second call for the same
  // item gives 1.
  reader.GetData(&complete);
  EXPECT_EQ(complete, 1);
}

TEST_F(MailReaderTest, GetInfoCopiesAtMostMax) {
  const std::vector<MailItem> items = read_message(fixture("quoted_reply.eml"), 0);
  ASSERT_EQ(items.size(), 1u);
  init();
  const std::string message = fixture("quoted_reply.eml");
  const C822Mail mail(CMailChunk(message.data(), static_cast<int>(message.size())));
  CMailReader reader(info.get(), &quill, &mail, 0, 1, ~0UL);
  ASSERT_EQ(reader.GotoFirst(0), 0);
  char name[16];
  // The filling makes the first byte after the terminator visible, so a write beyond max would
  // show.
  std::memset(name, 'x', sizeof name);
  // A max of 4 gives three letters and the terminator, and the fifth byte is still x. A max of 1
  // leaves room for the terminator alone. The name has 8 letters, so 9 is the smallest max that
  // holds it whole.
  reader.GetInfo(name, 4);
  EXPECT_EQ(std::string(name, 5), std::string("_SE\0x", 5)) << "cut and terminated within max";
  std::memset(name, 'x', sizeof name);
  reader.GetInfo(name, 1);
  EXPECT_EQ(std::string(name, 2), std::string("\0x", 2));
  reader.GetInfo(name, 9);
  EXPECT_STREQ(name, "_SENDER_") << "the whole name and its terminator fit";
}

// The body texts a walk of the whole message reads, in order.
std::vector<std::string> body_texts(const std::vector<MailItem>& items) {
  std::vector<std::string> texts;
  for (const MailItem& item : items) {
    // The test for empty text drops the placeholders of mode 6, so the lists below hold just the
    // real bodies.
    if (item.type == CMailReader::kText && !item.text.empty()) texts.push_back(item.text);
  }
  return texts;
}

TEST_F(MailReaderTest, MultipartsNestedInMultipartsReadEveryLeaf) {
  const std::string mixed_in_mixed =
      "Subject: n\r\nContent-Type: multipart/mixed; boundary=\"o\"\r\n\r\n"
      "--o\r\n\r\nA\r\n"
      "--o\r\nContent-Type: multipart/mixed; boundary=\"i\"\r\n\r\n--i\r\n\r\nB\r\n--i\r\n\r\nC\r\n--i--\r\n"
      "--o\r\n\r\nD\r\n"
      "--o--\r\n";
  // The inner multipart is read to its end before the outer one goes on, so B and C come before D.
  EXPECT_EQ(body_texts(read_message(mixed_in_mixed, 6)), (std::vector<std::string>{"A", "B", "C", "D"}));

  // Two levels deep, an alternative among them, and an inner multipart
  // without parts that the walk passes over.
  const std::string deeper =
      "Subject: n\r\nContent-Type: multipart/mixed; boundary=\"o\"\r\n\r\n"
      "--o\r\nContent-Type: multipart/mixed; boundary=\"i\"\r\n\r\n"
      "--i\r\nContent-Type: multipart/related; boundary=\"j\"\r\n\r\n"
      "--j\r\nContent-Type: text/plain\r\n\r\nA\r\n--j--\r\n"
      "--i\r\n\r\nB\r\n--i--\r\n"
      "--o\r\nContent-Type: multipart/mixed; boundary=\"e\"\r\n\r\nno delimiter\r\n"
      "--o\r\nContent-Type: multipart/alternative; boundary=\"k\"\r\n\r\n"
      "--k\r\nContent-Type: text/enriched\r\n\r\nskipped\r\n--k--\r\n"
      "--o\r\n\r\nC\r\n"
      "--o--\r\n";
  // A lies three multiparts deep. The multipart without a delimiter and the alternative with
  // nothing but enriched text give no item, and the walk must still go on to C.
  EXPECT_EQ(body_texts(read_message(deeper, 6)), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(MailReaderTest, EmbeddedMessageWithoutPartsGivesNoStaleItem) {
  const std::string message =
      "Subject: outer\r\nContent-Type: message/rfc822\r\n\r\n"
      "Subject: inner\r\nContent-Type: multipart/mixed; boundary=\"x\"\r\n\r\nno delimiter\r\n";
  // Mode 3 gives one item although the embedded message has a header of its own.
  const std::vector<MailItem> items = read_message(message, 3);
  ASSERT_EQ(items.size(), 1u);
  const std::vector<MailItem> all = read_message(message);
  // Four header items of the outer message and four of the inner one make 8. The inner subject is
  // third in its group, at index 4 + 2 = 6. A ninth item would be a leftover of an earlier step.
  ASSERT_EQ(all.size(), 8u);  // both headers, no body item for the empty multipart
  EXPECT_EQ(all[6], subject("inner"));
}

}  // namespace
