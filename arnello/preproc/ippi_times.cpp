// Times of day, durations, dates, year spans and telephone numbers.
#include <string>
#include <vector>

#include "arnello/preproc/ippi_readers.h"
#include "arnello/preproc/ippi_tables.h"
#include "global/lib_ucs/ucs_number.h"
#include "global/lib_ucs/ucs_reading.h"

namespace {

// The runs of digits of a text, in order.
std::vector<std::string> digit_runs(const char* text) {
  std::vector<std::string> runs;
  std::string run;
  // The terminating NUL counts as a non-digit, so a run that reaches the end of the text is stored
  // before the loop breaks. "8:05" gives "8" and "05"; a text without digits gives an empty
  // vector, which the readers below test for.
  for (const char* p = text;; ++p) {
    if (ucs_is_digit(*p)) {
      run += *p;
    } else {
      if (!run.empty()) runs.push_back(run);
      run.clear();
      if (*p == '\0') break;
    }
  }
  return runs;
}

bool is_zero_field(const std::string& field) { return field == "0" || field == "00"; }

// A two-digit field without its leading zero ("05" is read "cinque").
std::string without_leading_zero(const std::string& field) {
  // Only the first of exactly two characters goes: "05" becomes "5" and "00" becomes "0", while
  // "0" and "007" stay as they are.
  return field.size() == 2 && field[0] == '0' ? field.substr(1) : field;
}

// A number of a duration and its unit word, singular after one.
int duration_field(IppiText& out, const std::string& field, int word_class, const char* one, const char* many) {
  // The zero is dropped before the singular test, so a field written "01" is compared as "1".
  const std::string number = without_leading_zero(field);
  const int pieces = ippi_read_cardinal(out, number.c_str(), word_class);
  return pieces + (out.put(ucs_is_one(number.c_str(), ',') ? one : many) ? 1 : 0);
}

}  // namespace

int ippi_read_hour(IppiText& out, const char* text) {
  const std::vector<std::string> runs = digit_runs(text);
  return out.group("( ", [&](IppiText& inner) {
    int pieces = 0;
    // A text without digits is treated as hour zero and read "mezzanotte".
    const std::string hour = runs.empty() ? "0" : runs[0];
    if (is_zero_field(hour)) {
      pieces += inner.piece("mezzanotte ");
    } else if (hour == "12") {
      pieces += inner.piece("mezzogiorno ");
    } else {
      pieces += ippi_read_cardinal(inner, without_leading_zero(hour).c_str(), kIppiClassFeminine);
      // The separating blank goes through put() and is left out of the count, unlike the words.
      inner.put(" ");
    }
    // Missing or zero minutes end the reading before "e ", so "8:00" is the hour alone. "00:30"
    // becomes "( mezzanotte e mezza ) " and returns 5: three pieces and the two of the group.
    if (runs.size() < 2 || is_zero_field(runs[1])) return pieces;
    pieces += inner.piece("e ");
    if (runs[1] == "15") return pieces + inner.piece("quarto ");
    if (runs[1] == "30") return pieces + inner.piece("mezza ");
    pieces += ippi_read_cardinal(inner, without_leading_zero(runs[1]).c_str());
    inner.put(" ");
    return pieces;
  });
}

int ippi_read_duration(IppiText& out, const char* text) {
  const std::vector<std::string> runs = digit_runs(text);
  return out.group("( ", [&](IppiText& inner) {
    int pieces = 0;
    // Zero fields are skipped with their unit. If nothing is left the body returns 0, and group()
    // takes its opening back, so no empty brackets remain.
    if (!runs.empty() && !is_zero_field(runs[0])) {
      pieces += duration_field(inner, runs[0], kIppiClassFeminine, " ora ", " ore ");
    }
    if (runs.size() > 1 && !ucs_is_zero(runs[1].c_str())) {
      pieces += duration_field(inner, runs[1], kIppiClassAsIs, " minuto ", " minuti ");
    }
    if (runs.size() > 2 && !ucs_is_zero(runs[2].c_str())) {
      pieces += duration_field(inner, runs[2], kIppiClassAsIs, " secondo ", " secondi ");
    }
    return pieces;
  });
}

int ippi_read_date(IppiText& out, const char* text) {
  const std::vector<std::string> runs = digit_runs(text);
  return out.group("( ", [&](IppiText& inner) {
    // Fewer than two numbers make no date: returning 0 lets group() remove the "( " it has
    // written.
    if (runs.size() < 2) return 0;
    int pieces = ippi_read_cardinal(inner, without_leading_zero(runs[0]).c_str());
    inner.put(" ");
    // This call writes into the buffer by itself, not through put(), so it gets writable_cap(),
    // which leaves out the two characters reserved for the closing ") ".
    pieces += ucs_append_nth(inner.data(), inner.writable_cap(), runs[1].c_str(), ippi_month_names,
                             ippi_month_names_count);
    if (runs.size() > 2) pieces += ippi_read_cardinal(inner, runs[2].c_str());
    return pieces;
  });
}

int ippi_read_year_span(IppiText& out, const char* text) {
  int pieces = 0;
  // There is no group here: each year goes straight into the caller's text with a blank after it.
  for (const std::string& year : digit_runs(text)) {
    pieces += ippi_read_cardinal(out, year.c_str());
    out.put(" ");
  }
  return pieces;
}

int ippi_read_phone(IppiText& out, const char* text) {
  const std::vector<std::string> runs = digit_runs(text);
  return out.group("( ", [&](IppiText& inner) {
    int pieces = 0;
    for (const std::string& run : runs) {
      // A two-digit run is read as one number; "00" and runs of other lengths go to the digit
      // group reader. In "02 5551" the first run takes this branch and the second the other.
      if (run.size() == 2 && run != "00") {
        pieces += ippi_read_cardinal(inner, run.c_str());
        if (!inner.ends_with(" ")) inner.put(" ");
      } else {
        pieces += ippi_read_digit_group(inner, run.c_str());
      }
    }
    return pieces;
  });
}
