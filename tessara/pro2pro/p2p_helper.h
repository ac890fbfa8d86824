// What pro2pro reads of the items it collects: word helper records, the
// units of segment marks, and the transcription cursor that follows a
// word's phonemes through its phonetic transcription.
#pragma once

#include <cstddef>
#include <string>

#include "global/lib_ucs/yyy_cell/hlp_record.h"

// A SYC_YYY_HLP item's record, its strings checked against the bytes the
// item has.
class P2pHelper {
 public:
  explicit P2pHelper(const SycItem& item) { m_used = hlp_record_load(&m_record, item); }

  // The field's string, null when absent.
  const char* field(int f) const { return hlp_field(m_record, f, m_used); }
  // The field is there and not empty.
  bool has(int f) const {
    const char* s = field(f);
    return s != nullptr && s[0] != '\0';
  }
  bool word() const { return has(HLP_WORD); }
  bool punctuation_only() const { return has(HLP_PUNCT) && !word(); }
  const char* text(int f) const {
    const char* s = field(f);
    return s != nullptr ? s : "";
  }
  const LngHlpRecord& record() const { return m_record; }

 private:
  LngHlpRecord m_record;
  int m_used = 0;
};

// The unit of a segment mark (the high 16 bits of its value).
inline int p2p_sgm_unit(const SycItem& item) {
  return static_cast<int>((static_cast<uint32_t>(SycItemValue(item)) >> 16) & 0xFFFF);
}

// Moves the cursor pos of a transcription over one phoneme: the marks
// before it ("%", "'", "-", "/", "1", "`", "~" and the double quote; the
// apostrophe sets *stress to 1, the tilde to 2, the backquote to 3), then
// up to its two letters (name[1] blank or NUL: one letter) as long as they
// are those of the transcription, passing over the double quote, "%", "-",
// "/" and "1" between them. The letters and double quotes passed go to
// *copy (may be null). The new cursor.
size_t p2p_xsc_advance(const std::string& xsc, size_t pos, const char* name, std::string* copy, int* stress);
