// Date reading of the mail reader, under TZ=UTC and a fixed clock
// (Tuesday 20 January 2004, 12:00 UTC).
#include <sstream>
#include <string>

#include "mail_reader_fixture.h"

namespace {

// Runs a date field through both halves of the reader: Get_UTC parses it to a time_t, then
// ReadLocalTime words that time in the language. Expected readings therefore depend on the parser,
// the zone settings in info, the edition code and the clock together.
class ReadDate : public MailReaderTest {
 protected:
  // The date field read out in the language, or "(none)" when it is no date.
  std::string read(const char* field, int language) {
    // Loads the data on the first call. Later calls in the same test find status 0 and reuse it,
    // while changes made to info in between still reach the new reader below.
    if (quill.status != 0) init();
    // The mail has no date header because the field is handed straight to Get_UTC; this short
    // message just gives the reader a valid mail to be built on.
    const std::string message = "Subject: x\r\n\r\n";
    const C822Mail mail(CMailChunk(message.data(), static_cast<int>(message.size())));
    CMailReader reader(info.get(), &quill, &mail, 1, language, ~0UL);
    reader.PutDateLanguage(language);
    const time_t t = reader.Get_UTC(CMailChunk(field));
    // Get_UTC gives 0 for a field it can't parse, so 0 has to be caught before it is read out as a
    // date in 1970.
    if (t == 0) return "(none)";
    std::ostringstream out;
    reader.ReadLocalTime(out, static_cast<long>(t));
    return out.str();
  }
};

// The reading is compared byte for byte, so leading and doubled blanks count, and accented letters
// are written as 8-bit escapes.
struct DateCase {
  const char* field;
  int language;
  const char* reading;
};

// Joins the fixture with the parameter interface, so that one test body can use both read() and
// GetParam().
class ReadDates : public ReadDate, public ::testing::WithParamInterface<DateCase> {};

TEST_P(ReadDates, Reads) { EXPECT_EQ(read(GetParam().field, GetParam().language), GetParam().reading); }

// The stated offset is subtracted to reach UTC: 14:05 +0100 gives 13:05, 14:05 -0030 gives 14:35,
// and zone M, minus twelve hours, moves 14:05 to 2:05 the next day. Against the fixed 20 January,
// the 19th is "yesterday", the 17th gets its weekday alone, and the older 5 January and the future
// 21 January get a full date. Two-digit years split by century: 04 is 2004 and 99 is 1999.
INSTANTIATE_TEST_SUITE_P(
    Dates, ReadDates,
    ::testing::Values(
        DateCase{"Mon, 5 Jan 2004 14:05:00 +0100", 1, "on Monday, the 5/1/2004 at 13:05 GMT."},
        DateCase{"5 Jan 2004 14:05 +0100", 1, "on Monday, the 5/1/2004 at 13:05 GMT."},
        DateCase{"Mon, 5 Jan 2004 14:05:00 -0030", 1, "on Monday, the 5/1/2004 at 14:35 GMT."},
        DateCase{"Mon, 5 Jan 04 14:05:00 +0000", 1, "on Monday, the 5/1/2004 at 14:05 GMT."},
        DateCase{"Fri, 5 Mar 1999 14:05:00 +0000", 1, "on Friday, the 5/3/1999 at 14:05 GMT."},
        DateCase{"Fri, 5 Mar 99 14:05:00 +0000", 1, "on Friday, the 5/3/1999 at 14:05 GMT."},
        DateCase{"Mon, 5 Jan 2004 14:05:00 EST", 1, "on Monday, the 5/1/2004 at 19:05 GMT."},
        DateCase{"Mon, 5 Jan 2004 14:05:00 M", 1, "on Tuesday, the 6/1/2004 at 2:05 GMT."},
        DateCase{"Mon, 5 Jan 2004 14:05:00 J", 1, "on Monday, the 5/1/2004 at 14:05 GMT."},
        DateCase{"Mon, 5 jan 2004 14:05:00 +0000", 1, "on Monday, the 5/1/2004 at 14:05 GMT."},
        DateCase{"Mon, 5 Foo 2004 10:00:00 +0000", 1, "(none)"},
        DateCase{"", 1, "(none)"},
        DateCase{"Tue, 20 Jan 2004 08:00:00 +0000", 1, " today  at 8:00 GMT."},
        DateCase{"Mon, 19 Jan 2004 23:59:00 +0000", 1, " yesterday  at 23:59 GMT."},
        DateCase{"Sat, 17 Jan 2004 10:00:00 +0000", 1, "on Saturday at 10:00 GMT."},
        DateCase{"Wed, 21 Jan 2004 10:00:00 +0000", 1, "on Wednesday, the 21/1/2004 at 10:00 GMT."},
        DateCase{"Thu, 1 Jan 2004 10:00:00 +0000", 2, " Jeudi, le 1er  Janvier 2004 \xE0 10:00 GMT."},
        DateCase{"Mon, 5 Jan 2004 14:05:00 +0000", 4, "am Montag, den 5. Januar \\d 2004 \\u um 14:05 GMT."},
        DateCase{"Mon, 5 Jan 2004 14:05:00 +0000", 3, "el Lunes,  5 de Enero de 2004 a 14:05 GMT."},
        DateCase{"Mon, 5 Jan 2004 14:05:00 +0000", 7, " poniedzia\263ek,  5/1/2004 o godz. 14:05 GMT."},
        DateCase{"Mon, 5 Jan 2004 14:05:00 +0000", 8, " maandag,  5 jannuari 2004 om 14:05 GMT."},
        DateCase{"Mon, 5 Jan 2004 14:05:00 +0000", 0, "Mon, 5 Jan 200414:05 GMT."},
        DateCase{"Sun, 18 Jan 2004 10:00:00 +0000", 7, " niedziela o godz. 10:00 GMT."}));

// The field is 13:05 in UTC, and two zone hours make it 15:05. In this mode the reading ends
// without "GMT".
TEST_F(ReadDate, ZoneModeOneMovesTheTime) {
  info->zoneMode = 1;
  info->zoneHours = 2;
  EXPECT_EQ(read("Mon, 5 Jan 2004 14:05:00 +0100", 1), "on Monday, the 5/1/2004 at 15:05");
  info->zoneHours = 13;  // the machine's local time: UTC here
  EXPECT_EQ(read("Mon, 5 Jan 2004 14:05:00 +0100", 1), "on Monday, the 5/1/2004 at 13:05");
}

// With ZEPH the current day is read as a full date instead of "today". JUV drops the year in
// English and French, but the Polish reading keeps it.
TEST_F(ReadDate, EditionCodes) {
  std::strcpy(info->editionCode, "ZEPH");
  EXPECT_EQ(read("Tue, 20 Jan 2004 08:00:00 +0000", 1), "on Tuesday, the 20/1/2004 at 8:00 GMT.");
  std::strcpy(info->editionCode, "JUV");
  EXPECT_EQ(read("Mon, 5 Jan 2004 14:05:00 +0000", 1), "on Monday, the 5/1 at 14:05 GMT.");
  EXPECT_EQ(read("Mon, 5 Jan 2004 14:05:00 +0000", 2), " Lundi, le 5 Janvier \xE0 14:05 GMT.");
  EXPECT_EQ(read("Mon, 5 Jan 2004 14:05:00 +0000", 7), " poniedzia\263ek,  5/1/2004 o godz. 14:05 GMT.");
  // The code has to match as a whole: with one more letter than JUV, the year is read again.
  std::strcpy(info->editionCode, "JUVX");
  EXPECT_EQ(read("Mon, 5 Jan 2004 14:05:00 +0000", 1), "on Monday, the 5/1/2004 at 14:05 GMT.");
}

// GetMinuteDiff gives the zone's distance from UTC in minutes, which the caller subtracts: EST is
// -5 * 60 = -300, so 14:05 EST becomes 19:05.
TEST_F(ReadDate, ZoneOffsets) {
  init();
  const std::string message = "Subject: x\r\n\r\n";
  const C822Mail mail(CMailChunk(message.data(), static_cast<int>(message.size())));
  CMailReader reader(info.get(), &quill, &mail, 1, 1, ~0UL);
  struct Zone {
    const char* zone;
    int minutes;
  };
  const Zone zones[] = {{"", 0},    {"+0100", 60},   {"-0500", -300}, {"EST", -300}, {"PDT", -420}, {"XYZ", 0},
                        {"A", -60}, {"I", -540},     {"K", -600},     {"M", -720},   {"N", 60},     {"Y", 720},
                        {"Z", 0},   {"J", 0},        {"a", 0}};
  for (const Zone& z : zones) EXPECT_EQ(reader.GetMinuteDiff(z.zone), z.minutes) << z.zone;
}

}  // namespace
