// Unpacking a helper record into a cell list.
#include <algorithm>

#include "global/lib_ucs/yyy_cell/yyy_cell.h"

namespace {

// Sets the fields of a record whose data area holds data_used bytes.
void unpack_fields(cell* c, const LngHlpRecord& record, int data_used) {
  for (int field = 0; field < HLP_FIELD_COUNT; ++field) {
    if (const char* s = hlp_field(record, field, data_used)) cell_pset(hlp_field_key(field), s, c);
  }
  if (record.proso != 0) cell_iset(Lng_HLP_proso, static_cast<int16_t>(record.proso), c);
  if (record.ucase != 0) cell_iset(Lng_HLP_ucase, record.ucase, c);
  if (record.uctag != 0) cell_iset(Lng_HLP_uctag, record.uctag, c);
}

}  // namespace

int yyy_hlp_read(SycTask* task, SycItem* item, cell* c) {
  LngHlpRecord record{};
  const int want = std::min(SycItemSize(*item), LNG_HLP_RECORD_SIZE);
  const int got = want > 0 ? SycRead(task, &record, want) : 0;
  if (got < 0) return got;
  unpack_fields(c, record, got - LNG_HLP_HEADER_SIZE);
  return got;
}

void yyy_hlp_unpack(cell* c, const LngHlpRecord* record) { unpack_fields(c, *record, LNG_HLP_DATA_SIZE); }
