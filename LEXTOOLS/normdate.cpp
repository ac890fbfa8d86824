// Date and time normaliser.
#include "LEXTOOLS/normdate.h"

#include <cstdio>
#include <cstring>

#include "PARTWALK/maildata.h"
#include "base/bounded.h"

// Converts dates in two steps: normdate_run parses a mail-style date, finds its English names in
// column 0 of the tables and rebuilds it as "d/m/y", which date_to_string then words for the
// language. English skips the second step, as the numeric form is already its result.
// heure_to_string handles clock times on its own. The tables are indexed by mail_row and need nine
// columns in the same language order.
extern const char* const tab_mois[12][9] = {
    {"Jan", "1", "Janvier", "Enero", "Januar", "Janeiro", "Gennaio", "stycznia", "jannuari"},
    {"Feb", "2", "F\xE9vrier", "Febrero", "Februar", "Fevereiro", "Febbraio", "lutego", "februari"},
    {"Mar", "3", "Mars", "Marzo", "Maerz", "Mar\xE7o", "Marzo", "marca", "maart"},
    {"Apr", "4", "Avril", "Abril", "April", "Abril", "Aprile", "kwietnia", "april"},
    {"May", "5", "Mai", "Mayo", "Mai", "Maio", "Maggio", "maja", "mei"},
    {"Jun", "6", "Juin", "Junio", "Juno", "Junho", "Giugno", "czerwca", "juni"},
    {"Jul", "7", "Juillet", "Julio", "Juli", "Julho", "Luglio", "lipca", "juli"},
    {"Aug", "8", "Aout", "Agosto", "August", "Agosto", "Agosto", "sierpnia", "augustus"},
    {"Sep", "9", "Septembre", "Septiembre", "September", "Septembro", "Settembre", "wrze\xB6nia", "september"},
    {"Oct", "10", "Octobre", "Octubre", "Oktober", "Outubro", "Ottobre", "pa\274dziernika", "oktober"},
    {"Nov", "11", "Novembre", "Noviembre", "November", "Novembro", "Novembre", "listopada", "november"},
    {"Dec", "12", "D\351cembre", "Diciembre", "Dezember", "Dezembro", "Dicembre", "grudnia", "December"},
};

// Some bytes are octal because a hexadecimal escape takes in every hexadecimal digit after it:
// written as \xE7, the escape in "Ter\347a-feira" would swallow the "a".
extern const char* const tab_jour[7][9] = {
    {"Sun", "Sunday", "Dimanche", "Domingo", "Sonntag", "Domingo", "Domenica", "niedziela", "zondag"},
    {"Mon", "Monday", "Lundi", "Lunes", "Montag", "Segunda-feira", "Lunedi'", "poniedzia\263ek", "maandag"},
    {"Tue", "Tuesday", "Mardi", "Martes", "Dienstag", "Ter\347a-feira", "Martedi'", "wtorek", "dinsdag"},
    {"Wed", "Wednesday", "Mercredi", "Mi\xE9rcoles", "Mittwoch", "Quarta-feira", "Mercoledi'", "\xB6roda",
     "woensdag"},
    {"Thu", "Thursday", "Jeudi", "Jueves", "Donnerstag", "Quinta-feira", "Giovedi'", "czwartek", "donderdag"},
    {"Fri", "Friday", "Vendredi", "Viernes", "Freitag", "Sexta-feira", "Venerdi'", "pi\xB1tek", "vr\377dag"},
    {"Sat", "Saturday", "Samedi", "S\341bado", "Samstag", "S\341bado", "Sabato", "sobota", "zaterdag"},
};

extern const char* const InterDate[9] = {" ", "/", " ", " de ", " ", " de ", " ", "/", " "};

namespace {

// column0 points at the first cell of a table stored row after row, so steps of stride (9 here)
// visit column 0 only. The match is exact, case included; -1 means not found.
int find_key(const char* key, const char* const* column0, int rows, int stride) {
  for (int i = 0; i < rows; ++i) {
    if (std::strcmp(column0[i * stride], key) == 0) return i;
  }
  return -1;
}

}  // namespace

int CNormdate::normdate_run(int form, int language, const char* text, date_time* dt) {
  char weekday[16] = "Mon";
  char month[16];
  char time[16];
  int day = 0;
  int year = 0;
  if (form == 0) {
    // The comma is eaten by %*c, which is not counted, so "Mon, 5 Mar 2001 08:05" gives five
    // values. The widths of 15 leave room for the NUL in the 16-byte buffers.
    if (std::sscanf(text, "%15[^,] %*c %d %15s %d %15s", weekday, &day, month, &year, time) != 5) return -1;
  } else if (std::sscanf(text, "%d %15s %d %15s", &day, month, &year, time) != 4) {
    return -1;
  }
  const int wd = find_key(weekday, &tab_jour[0][0], 7, 9);
  const int mo = find_key(month, &tab_mois[0][0], 12, 9);
  if (wd < 0 || mo < 0) return -1;

  const int row = mail_row(language);
  char numeric[40];
  std::snprintf(numeric, sizeof numeric, "%d/%d/%d", day, mo + 1, year);
  char date[64];
  if (row == kMailEnglish) {
    kvx::bounded_copy(date, sizeof date, numeric);
  } else if (date_to_string(numeric, language, date, sizeof date) != 0) {
    return -1;
  }
  // dt is written only once every step has succeeded, so after -1 the caller must fill it itself.
  kvx::bounded_copy(dt->weekday, sizeof dt->weekday, tab_jour[wd][row]);
  kvx::bounded_copy(dt->date, sizeof dt->date, date);
  kvx::bounded_copy(dt->time, sizeof dt->time, time[0] == '0' ? time + 1 : time);
  return 0;
}

int CNormdate::date_to_string(const char* text, int language, char* result, size_t size) {
  // The appending branches need a terminated string to start from, and a failed call then leaves
  // an empty one.
  if (size > 0) result[0] = '\0';
  int day = 0;
  int month = 0;
  int year = 0;
  if (std::sscanf(text, "%d/%d/%d", &day, &month, &year) != 3 || day < 1 || day > 31 || month < 1 || month > 12) {
    return -1;
  }
  const int row = mail_row(language);
  const char* name = tab_mois[month - 1][row];
  const char* between = InterDate[row];
  if (row == kMailEnglish) {
    // English returns the text as it came, so "05/03/2001" keeps its zeros.
    kvx::bounded_copy(result, size, text);
  } else if (row == kMailFrench && day == 1) {
    // "1/5/2001" gives "1er Mai 2001".
    kvx::bounded_appendf(result, size, "%der%s%s%s%d", day, between, name, between, year);
  } else if (row == kMailGerman) {
    kvx::bounded_appendf(result, size, "%d.%s%s%s\\d %d \\u", day, between, name, between, year);
  } else {
    kvx::bounded_appendf(result, size, "%d%s%s%s%d", day, between, name, between, year);
  }
  return 0;
}

int CNormdate::heure_to_string(const char* text, int language, char* result, size_t size) {
  if (size > 0) result[0] = '\0';
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  // Two values are enough, as the seconds are optional; they only decide whether French says "14
  // heures" for 14:00:00 and are not read out.
  if (std::sscanf(text, "%d:%d:%d", &hours, &minutes, &seconds) < 2) return -1;
  if (mail_row(language) == kMailFrench && minutes == 0 && seconds == 0) {
    kvx::bounded_appendf(result, size, "%d heures", hours);
  } else {
    kvx::bounded_appendf(result, size, "%d:%d", hours, minutes);
  }
  return 0;
}
