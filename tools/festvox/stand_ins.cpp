/*
 * Reads which phones may replace which, then uses that to give units to the diphone cells that
 * have none. StandIns holds the rows by phone number, and fill_cells() asks it for both phones of
 * an empty cell and tries the combinations in order of cost. The phone numbers also index the
 * dictionary's cell grid, so the label table must number the phones as the dictionary does.
 */
#include "tools/festvox/stand_ins.h"

#include <algorithm>
#include <sstream>
#include <tuple>

#include "tools/festvox/csv_lines.h"

namespace kvx::festvox {

namespace {

constexpr const char* kHeader = "phone,stand-ins";

// The phone and its stand-ins, the phone first.
std::vector<int> choices(const StandIns& stand_ins, int phone) {
  std::vector<int> out{phone};
  const std::vector<int>& more = stand_ins.of(phone);
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

}  // namespace

bool StandIns::read(std::istream& in, const LabelTable& phones, std::string* error) {
  // The rows of an earlier read go first, since the check for a phone given twice looks in m_rows.
  // After a failure the rows before the faulty one remain.
  m_rows.clear();
  std::vector<CsvLine> lines;
  if (!read_csv_lines(in, kHeader, &lines, error)) return false;
  for (const CsvLine& line : lines) {
    const auto fail = [&](const std::string& why) {
      *error = line_error(line, why);
      return false;
    };
    const size_t comma = line.text.find(',');
    if (comma == std::string::npos || line.text.find(',', comma + 1) != std::string::npos)
      return fail("a row is \"phone,stand-ins\"");
    const std::string name = line.text.substr(0, comma);
    const int phone = phones.find(name);
    if (phone < 0) return fail("phone '" + name + "' is not in the label table");
    if (m_rows.count(phone) != 0) return fail("phone '" + name + "' is given twice");
    std::vector<int> row;
    std::istringstream words(line.text.substr(comma + 1));
    for (std::string word; words >> word;) {
      const int stand_in = phones.find(word);
      if (stand_in < 0) return fail("stand-in '" + word + "' is not in the label table");
      if (stand_in == phone) return fail("phone '" + name + "' stands in for itself");
      row.push_back(stand_in);
    }
    m_rows[phone] = std::move(row);
  }
  return true;
}

const std::vector<int>& StandIns::of(int phone) const {
  static const std::vector<int> kNone;
  const auto it = m_rows.find(phone);
  return it == m_rows.end() ? kNone : it->second;
}

Filling fill_cells(const StandIns& stand_ins, voicekit::Dictionary* d) {
  // Units are looked up in this copy, so a cell filled earlier in the loop cannot pass its
  // borrowed unit on to a later one.
  const std::vector<int> cut = d->cells;
  const int n = static_cast<int>(d->phones.size());
  const auto cut_cell = [&](int a, int b) {
    return cut[static_cast<size_t>(a) * static_cast<size_t>(n) + static_cast<size_t>(b)];
  };
  Filling out;
  for (int a = 0; a < n; ++a) {
    for (int b = 0; b < n; ++b) {
      if (cut_cell(a, b) >= 0) continue;
      const std::vector<int> lefts = choices(stand_ins, a);
      const std::vector<int> rights = choices(stand_ins, b);
      // (cost, rank of the first phone, rank of the second)
      std::vector<std::tuple<size_t, size_t, size_t>> order;
      for (size_t i = 0; i < lefts.size(); ++i)
        for (size_t j = 0; j < rights.size(); ++j)
          if (i + j > 0) order.emplace_back(i + j, i, j);
      std::sort(order.begin(), order.end());
      bool filled = false;
      for (const auto& [cost, i, j] : order) {
        const int unit = cut_cell(lefts[i], rights[j]);
        if (unit < 0) continue;
        d->cell(a, b) = unit;
        out.filled.push_back({{a, b}, {lefts[i], rights[j]}});
        filled = true;
        break;
      }
      if (!filled) out.empty.push_back({a, b});
    }
  }
  return out;
}

}  // namespace kvx::festvox
