// Unpacking a helper record into a cell list.
#include <algorithm>
#include <cstring>

#include "global/lib_ucs/yyy_cell/yyy_cell.h"

namespace {

// The string fields in the key order of their cell keys (hlp_keys.h):
// setting them in that order appends each entry at the end of the cell.
constexpr LngHlpField kFieldsInKeyOrder[HLP_FIELD_COUNT] = {HLP_WORD, HLP_SYNCHRO, HLP_PUNCT, HLP_BRACKET,
                                                            HLP_TAG,  HLP_XSC,     HLP_EOS,   HLP_COMMENT};

// Sets the fields of a record whose data area holds data_used bytes.
void unpack_fields(cell* c, const LngHlpRecord& record, int data_used) {
  for (const LngHlpField field : kFieldsInKeyOrder) {
    if (record.offset[field] == 0) continue;  // absent: the common case
    if (const char* s = hlp_field(record, field, data_used)) cell_pset(hlp_field_key(field), s, c);
  }
  if (record.proso != 0) cell_iset(Lng_HLP_proso, static_cast<int16_t>(record.proso), c);
  if (record.ucase != 0) cell_iset(Lng_HLP_ucase, record.ucase, c);
  if (record.uctag != 0) cell_iset(Lng_HLP_uctag, record.uctag, c);
}

}  // namespace

int yyy_hlp_read(SycTask* task, SycItem* item, cell* c) {
  // Only the header needs clearing: fields are read from the data bytes
  // actually received and no further.
  LngHlpRecord record;
  std::memset(&record, 0, LNG_HLP_HEADER_SIZE);
  const int want = std::min(SycItemSize(*item), LNG_HLP_RECORD_SIZE);
  const int got = want > 0 ? SycRead(task, &record, want) : 0;
  if (got < 0) return got;
  unpack_fields(c, record, got - LNG_HLP_HEADER_SIZE);
  return got;
}

void yyy_hlp_unpack(cell* c, const LngHlpRecord* record) { unpack_fields(c, *record, LNG_HLP_DATA_SIZE); }
