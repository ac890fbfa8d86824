// The label table of a festvox database (CSV, checked in beside the
// converter): one row per festvox phone,
//
//   festvox,label,type,class,voicing
//   pau,sl,AU,LO,0
//
// label: the dictionary's phone label, one or two characters (letters,
// digits, '_', or a letter and "'"; not starting with a digit; not '_'
// alone), unique; type:
// VO, CO or AU (other); class: PS PV FS FV NA LI SV OR LO HI PL FR;
// voicing: 1 when the phone's periods are voiced, else 0. The first row is
// the silence (class LO) and becomes phone 0; rows keep their order. Blank
// lines, and lines that are "#" or start with "# ", are comments (a row may
// name the festvox phone "#").
//
// Other sources of phones read the same columns with a format of their
// own (LabelFormat): the name of the first column, whether two rows may
// name the same source phone, and whether labels are any the voice takes
// (voicekit::phone_label_ok), written with \xNN escapes for bytes above
// 127.
#pragma once

#include <istream>
#include <string>
#include <utility>
#include <vector>

#include "tools/voicekit/voice.h"

namespace kvx::festvox {

inline constexpr int kMaxPhones = 255;

struct LabelFormat {
  std::string source = "festvox";  // the first column's name
  bool unique_sources = true;       // no two rows name one source phone
  bool voice_labels = false;        // labels as the voice takes them, with \xNN escapes
};

struct LabelRow {
  std::string festvox;
  voicekit::Phone phone;   // label, type, class; number = row index
  bool voiced = false;
};

class LabelTable {
 public:
  LabelTable() = default;
  explicit LabelTable(LabelFormat format) : m_format(std::move(format)) {}

  // Reads the CSV; false with the reason (and its line) when a row is
  // malformed, a name or label is repeated, the first row is no silence or
  // there are more than 255 rows.
  bool read(std::istream& in, std::string* error);

  const std::vector<LabelRow>& rows() const { return m_rows; }
  // The row index of a festvox phone, -1 when the table does not map it.
  int find(const std::string& festvox) const;

 private:
  LabelFormat m_format;
  std::vector<LabelRow> m_rows;
};

}  // namespace kvx::festvox
