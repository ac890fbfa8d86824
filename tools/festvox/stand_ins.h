// The stand-ins of a cut voice's phones (a checked-in CSV beside the label
// table):
//
//   phone,stand-ins
//   ay,a aa
//
// Each row gives one phone of the label table its stand-ins, phones of the
// table in order of preference, separated by blanks. Blank lines, and
// lines that are "#" or start with "# ", are comments.
//
// A diphone cell without an instance takes the unit of the first stand-in
// pair that has one: the pairs (a', b') with a' the phone a or one of its
// stand-ins and b' likewise, fewer and earlier substitutions first and, at
// the same cost, the second phone replaced before the first. Only cells
// cut from the corpus lend their units.
#pragma once

#include <istream>
#include <map>
#include <string>
#include <vector>

#include "tools/festvox/instances.h"
#include "tools/festvox/label_table.h"
#include "tools/voicekit/voice.h"

namespace kvx::festvox {

class StandIns {
 public:
  // False with the reason (and its line) for a malformed row, a phone not
  // in the table, a phone given twice or standing in for itself.
  bool read(std::istream& in, const LabelTable& phones, std::string* error);

  // The stand-ins of a table row, in order (none when it has no row).
  const std::vector<int>& of(int phone) const;

 private:
  std::map<int, std::vector<int>> m_rows;
};

struct Fill {
  PhonePair cell;
  PhonePair from;
};

struct Filling {
  std::vector<Fill> filled;
  std::vector<PhonePair> empty;   // cells no stand-in pair could fill
};

// Fills d's empty cells from their stand-in pairs.
Filling fill_cells(const StandIns& stand_ins, voicekit::Dictionary* d);

}  // namespace kvx::festvox
