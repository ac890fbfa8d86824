// The texts the Dutch main scanner sends for what is written around a
// number: units of measure and the signs the Dutch code page of dg2p lacks
// (° ² ³ ¼ ¾), ranges and day-month pairs joined by a dash, dates written
// with dashes or dots, telephone numbers, amounts in millions, and regnal
// numbers. Numbers stay digits: dg2p reads them. Windows-1252.
#pragma once

#include <string>

// Whether a number's text reads as one ("1", "-1").
bool pnld_is_one(const std::string& number);

// The words of a unit of measure or a sign after a number (m, l, g, h, s,
// min, sec, km/u, km/h, m/s, m² m2 km² cm³ ..., °, °C, ° C, °F, x, ×), in
// the singular when the number reads as one; "" when the text is none.
std::string pnld_unit_words(const std::string& unit, bool singular);

// A lone superscript two or three: "kwadraat", "tot de derde".
std::string pnld_power_words(char superscript);

// A number with a quarter sign (¼ ¾) after it, or the sign alone: "2 en
// een kwart", "driekwart".
std::string pnld_quarter_text(const std::string& match);

// Two numbers joined by a dash: a range (5-10, 1,5-2: the first below the
// second), a day and its month (12-3, 15-10, 5-03), or two numbers apart
// as before (3-2, 50-40: a score or a pair that goes down).
enum class PnldDashPair { kRange, kDate, kApart };
PnldDashPair pnld_dash_pair(const std::string& first, const std::string& second);

// "first tot second" for a range of numbers or clock times; clock times
// written with a full stop get their colon (9.00-17.30: 9:00 tot 17:30).
std::string pnld_range_text(const std::string& first, const std::string& second);

// A date written day-month-year with dashes or dots, year-month-day (ISO),
// or day-month, as the slash form dg2p reads: "12/03/1985", "12/03".
std::string pnld_slash_date(const std::string& match);

// A telephone number: its area code (or country code and area) apart, the
// subscriber's digits in pairs, three first when their count is odd, a
// comma after the area code: "020 , 123 45 67".
std::string pnld_phone_text(const std::string& match);

// An amount in millions or billions with its currency, either way round
// (€ 3,5 mln, EUR 2 mld, 3,5 miljoen euro): "3,5 miljoen euro".
std::string pnld_millions_text(const std::string& match);

// A currency before a range of amounts (€ 5-10, $ 2,50-3,50): whole
// amounts "5 tot 10 euro", amounts with cents each with the currency
// ("€2,50 tot €3,50", read drie euro vijftig).
std::string pnld_money_range_text(const std::string& match);

// A roman numeral after a regnal name (Willem I, Lodewijk XIV): "de 1e",
// "de 14e"; "" when the numeral is none.
std::string pnld_regnal_text(const std::string& numeral);
