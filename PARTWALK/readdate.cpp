// Date reading of the mail reader: the Date field parsed with its zone and
// read out in the item's language, relative to today when it is recent.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "LEXTOOLS/normdate.h"
#include "PARTWALK/mailclock.h"
#include "PARTWALK/maildata.h"
#include "PARTWALK/mailreader.h"
#include "PARTWALK/mailtexts.h"

namespace {

// Turns the text of a Date field into a time value and reads such a value aloud. Get_UTC splits
// the text with Try_Parse_Date, takes off the zone offset from GetMinuteDiff and lets mktime
// normalise the result; 0 means that no date could be read. ReadLocalTime calls ReadDate for the
// day and adds the clock time.
constexpr long kDay = 86400;

// Midnight of the local day of t.
time_t midnight(time_t t) {
  tm day{};
  localtime_r(&t, &day);
  day.tm_hour = day.tm_min = day.tm_sec = 0;
  // Lets mktime find out whether summer time applies at that midnight, which may differ from the
  // state at t.
  day.tm_isdst = -1;
  return mktime(&day);
}

}  // namespace

int CMailReader::Try_Parse_Date(char* text, tm* fields, char* month, char* zone) {
  int day = 0;
  int year = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  // The widths fix the buffer sizes: month needs 4 bytes and zone 7. "14:05 +0100" stops at the
  // missing second colon, so the shorter format is tried next.
  if (std::sscanf(text, "%d %3s %d %d:%d:%d %6s", &day, month, &year, &hour, &minute, &second, zone) != 7) {
    zone[0] = '\0';
    second = 0;
    if (std::sscanf(text, "%d %3s %d %d:%d %6s", &day, month, &year, &hour, &minute, zone) != 6) {
      zone[0] = '\0';
      return 0;
    }
  }
  fields->tm_mday = day;
  fields->tm_year = year;
  fields->tm_hour = hour;
  fields->tm_min = minute;
  fields->tm_sec = second;
  return 1;
}

int CMailReader::GetMinuteDiff(const char* zone) {
  const size_t n = std::strlen(zone);
  if (n == 0) return 0;
  char sign = 0;
  int hours = 0;
  int minutes = 0;
  // The two-digit widths split "+0530" into 5 and 30, giving 330; "-0330" gives -210.
  if (std::sscanf(zone, "%c%2d%2d", &sign, &hours, &minutes) == 3 && (sign == '+' || sign == '-')) {
    return sign == '+' ? hours * 60 + minutes : -(hours * 60 + minutes);
  }
  if (n >= 2) {
    for (const MailZoneOffset& named : Code2diff) {
      if (std::strcmp(zone, named.name) == 0) return named.hours * 60;
    }
    return 0;
  }
  // RFC 822 military zones.
  const char c = zone[0];
  // J is not used, so K carries on at 10: A gives -60, K -600, N 60 and Y 720. Z, J and lower-case
  // letters fall through to 0.
  if (c >= 'A' && c <= 'I') return -(c - 'A' + 1) * 60;
  if (c >= 'K' && c <= 'M') return -(c - 'K' + 10) * 60;
  if (c >= 'N' && c <= 'Y') return (c - 'N' + 1) * 60;
  return 0;
}

time_t CMailReader::Get_UTC(const CMailChunk& value) {
  char text[100] = "";
  const int n = value.GetLen() < 99 ? value.GetLen() : 99;
  if (n > 0) std::memcpy(text, value.GetData(), static_cast<size_t>(n));
  text[n] = '\0';
  // Skips a leading weekday such as "Mon,".
  char* start = std::strchr(text, ',');
  start = start != nullptr ? start + 1 : text;

  tm fields{};
  char month[4] = "";
  char zone[7] = "";
  if (!Try_Parse_Date(start, &fields, month, zone)) return 0;
  int row = -1;
  for (int i = 0; i < 12; ++i) {
    if (strcasecmp(month, tab_mois[i][0]) == 0) row = i;
  }
  if (row < 0) return 0;
  fields.tm_mon = row;
  const int year = fields.tm_year;
  // tm_year counts from 1900: 24 becomes 124, 99 stays 99 and 2024 becomes 124.
  fields.tm_year = year >= 0 && year <= 69 ? year + 100 : year <= 1900 ? year : year - 1900;
  // May leave the minutes far below zero; mktime carries them over. 12:00 with +0530 becomes
  // minute -330, that is 06:30.
  fields.tm_min -= GetMinuteDiff(zone);
  if (info->zoneMode == 1) {
    if (info->zoneHours == 13) {
      fields.tm_sec -= utcCorrection;
    } else {
      fields.tm_hour += info->zoneHours;
    }
  }
  fields.tm_isdst = -1;
  // Reads the fields as local time. ReadLocalTime converts back with localtime_r, so with zoneMode
  // 0 the UTC clock time comes out again and is marked GMT.
  const time_t t = mktime(&fields);
  return t == static_cast<time_t>(-1) ? 0 : t;
}

void CMailReader::ReadDate(std::ostream& out, long t) {
  const int L = mail_row(dateItemLanguage);
  const time_t when = static_cast<time_t>(t);
  tm local{};
  localtime_r(&when, &local);
  if (relativeDates) {
    const long seconds = static_cast<long>(midnight(mail_now()) - midnight(when));
    // Rounding absorbs a 23-hour day: (82800 + 43200) / 86400 is 1. A date after today gives -1
    // and is read in full.
    const long days = seconds >= 0 ? (seconds + kDay / 2) / kDay : -1;  // whole days, whatever the clock change
    // This edition reads today and yesterday as full dates, but still shortens the days before
    // them to a weekday.
    const bool zeph = EditionIs("ZEPH");
    if (days == 0 && !zeph) {
      out << Today[L];
      return;
    }
    if (days == 1 && !zeph) {
      out << Yesterday[L];
      return;
    }
    if (days >= 2 && seconds < 7 * kDay) {
      out << PreWeek[L] << tab_jour[local.tm_wday][L];
      return;
    }
  }
  const char* weekday = tab_jour[local.tm_wday][L];
  const char* month = tab_mois[local.tm_mon][L];
  const int day = local.tm_mday;
  const int year = local.tm_year + 1900;
  const bool juv = EditionIs("JUV");
  switch (L) {
    case kMailGerman:
      out << "am " << weekday << ", " << "den " << day << "." << " " << month;
      if (!juv) out << " " << "\\d " << year << " \\u";
      break;
    case kMailFrench:
      out << " " << weekday << ", " << "le " << day;
      if (day == 1) out << "er ";
      out << " " << month;
      if (!juv) out << " " << year;
      break;
    case kMailPolish:
      // The month is a number here, and tm_mon counts from 0. The year is written in the JUV
      // edition too.
      out << " " << weekday << ", " << " " << day << "/" << local.tm_mon + 1 << "/" << year;
      break;
    default:
      out << PreWeek[L] << weekday << ", " << PreDate[L] << day << InterDate[L] << month;
      if (!juv) out << InterDate[L] << year;
      break;
  }
}

void CMailReader::ReadLocalTime(std::ostream& out, long t) {
  ReadDate(out, t);
  const time_t when = static_cast<time_t>(t);
  tm local{};
  localtime_r(&when, &local);
  char minutes[16];
  // Only the minutes are padded: five past nine is read as 9:05.
  std::snprintf(minutes, sizeof minutes, "%02d", local.tm_min);
  out << PreTime[mail_row(dateItemLanguage)] << local.tm_hour << ":" << minutes;
  if (info->zoneMode == 0) out << " GMT.";
}
