/*
 * Turns a CSV of phones into numbered rows, refusing the whole table at the first bad line.
 * LabelTable::read takes the lines from read_csv_lines, splits each with fields, and has parse_row
 * check and convert the row on its own. The rules that span rows (silence first, no repeats, the
 * size limit) are checked in read itself, because they depend on the rows already taken.
 */
#include "tools/festvox/label_table.h"

#include <cctype>
#include <set>
#include <sstream>

#include "tools/festvox/csv_lines.h"
#include "tools/voicekit/check.h"

namespace kvx::festvox {

namespace {

std::string header_line(const LabelFormat& format) { return format.source + ",label,type,class,voicing"; }

// Accepts "t'", "a" and "_a"; refuses "'t", since the quote may only come second, and "4a". The
// casts to unsigned char are needed because the character tests are undefined for negative values.
bool festvox_label_ok(const std::string& label) {
  if (label.empty() || label.size() > 2 || label == "_") return false;
  if (std::isdigit(static_cast<unsigned char>(label[0]))) return false;
  for (size_t i = 0; i < label.size(); ++i) {
    const char c = label[i];
    // A final "'" marks a soft consonant (t').
    if (c == '\'' && i == 1) continue;
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A label with its \xNN escapes replaced by their bytes; false when an
// escape is malformed.
bool unescape(const std::string& text, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out->push_back(text[i]);
      continue;
    }
    // An escape takes four characters, so three must follow the backslash. "\xE9" gives 14 * 16 +
    // 9 = 233; a backslash that starts no such escape makes the label malformed.
    if (i + 3 >= text.size()) return false;
    if (text[i + 1] != 'x' || hex_digit(text[i + 2]) < 0 || hex_digit(text[i + 3]) < 0) return false;
    out->push_back(static_cast<char>(hex_digit(text[i + 2]) * 16 + hex_digit(text[i + 3])));
    // Skips three characters; the loop's own step passes the fourth.
    i += 3;
  }
  return true;
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream cells(line);
  for (std::string field; std::getline(cells, field, ',');) out.push_back(field);
  // getline yields nothing after a final comma, so the empty last field is added here: "a,b," has
  // three fields. Quotes have no special meaning, so a comma always splits.
  if (!line.empty() && line.back() == ',') out.emplace_back();
  return out;
}

// The reason a row cannot be taken, or "".
std::string parse_row(const std::vector<std::string>& f, const LabelFormat& format, LabelRow* row) {
  // Must come first, as the checks below index f[0] to f[4].
  if (f.size() != 5) return "a row has five fields: " + header_line(format);
  if (f[0].empty() || f[0].size() > 64 || f[0].find_first_of(format.voice_labels ? "\t" : "- \t") != std::string::npos)
    return format.source + " phone '" + f[0] + "' is not a phone name";
  if (format.voice_labels) {
    // The label is checked after unescaping, so an escape written with four characters counts as
    // the single byte it stands for.
    if (!unescape(f[1], &row->phone.label) || !voicekit::phone_label_ok(row->phone.label))
      return "label '" + f[1] + "' is not one or two characters a voice takes (\\xNN for a byte above 127)";
  } else {
    if (!festvox_label_ok(f[1]))
      return "label '" + f[1] + "' is not one or two letters, digits or '_' (a final \"'\" allowed)";
    row->phone.label = f[1];
  }
  row->festvox = f[0];
  // Both lookups are tested for 0 below, the value for an unknown word. By then the row is partly
  // filled, so the caller must drop it when a reason is returned.
  row->phone.type = voicekit::phone_type_of_word(f[2]);
  row->phone.phone_class = voicekit::phone_class_of_word(f[3]);
  if (row->phone.type == 0) return "type '" + f[2] + "' is not VO, CO or AU";
  if (row->phone.phone_class == 0) return "class '" + f[3] + "' is not one of PS PV FS FV NA LI SV OR LO HI PL FR";
  if (f[4] != "0" && f[4] != "1") return "voicing '" + f[4] + "' is not 0 or 1";
  row->voiced = f[4] == "1";
  return "";
}

}  // namespace

// Old rows are dropped at the start, and a failure midway leaves the rows read before the bad
// line; use the table only after true. On failure the reason is written through error, which must
// not be null.
bool LabelTable::read(std::istream& in, std::string* error) {
  m_rows.clear();
  std::vector<CsvLine> lines;
  if (!read_csv_lines(in, header_line(m_format), &lines, error)) return false;
  std::set<std::string> names;
  std::set<std::string> labels;
  for (const CsvLine& line : lines) {
    const auto fail = [&](const std::string& text) {
      *error = line_error(line, text);
      return false;
    };
    LabelRow row;
    const std::string problem = parse_row(fields(line.text), m_format, &row);
    if (!problem.empty()) return fail(problem);
    if (m_rows.empty() && row.phone.phone_class != voicekit::kClassSilence)
      return fail("the first row is the silence, class LO");
    // Where sources may repeat, the insert still runs but a duplicate is let through, and find
    // then returns the first such row.
    if (!names.insert(row.festvox).second && m_format.unique_sources)
      return fail(m_format.source + " phone '" + row.festvox + "' is listed twice");
    if (!labels.insert(row.phone.label).second) return fail("label '" + row.phone.label + "' is given twice");
    // Tested before the row is added: 255 rows pass, numbered 0 to 254, and the next one fails.
    if (static_cast<int>(m_rows.size()) == kMaxPhones) return fail("more than 255 phones");
    row.phone.number = static_cast<int16_t>(m_rows.size());
    m_rows.push_back(std::move(row));
  }
  if (m_rows.empty()) {
    *error = "the table has no phone";
    return false;
  }
  return true;
}

int LabelTable::find(const std::string& festvox) const {
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].festvox == festvox) return static_cast<int>(i);
  return -1;
}

}  // namespace kvx::festvox
