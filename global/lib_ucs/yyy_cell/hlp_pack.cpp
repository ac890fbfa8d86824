// Packing a cell list into a helper record.
#include <cstdio>
#include <cstring>

#include "global/lib_ucs/yyy_cell/hlp_cell.h"
#include "global/lib_ucs/yyy_cell/yyy_cell.h"

namespace {

// Flattens a cell's entries into a helper record, walking them in key order, and describes the
// result as an item. Packing leaves the record in the caller's memory; the put variant packs into
// a local record and sends it at once.
constexpr const char* kSource = "global/lib_ucs/yyy_cell/yyy_cell";

// The value of an entry as message text.
const char* entry_text(const entry& e, char (&number)[16]) {
  if (const char* s = hlp_entry_string(e)) return s;
  if (e.type == ENTRY_INT) {
    std::snprintf(number, sizeof number, "%d", e.value.i);
    return number;
  }
  return "";
}

}  // namespace

// The item points into record, so record must outlive its use.
int yyy_hlp_pack(SycTask* task, SycItem* item, LngHlpRecord* record, cell* c, int kind) {
  SycProcess* engine = task != nullptr ? task->engine : nullptr;
  HlpRecordWriter writer(record);
  bool eliminated = false;
  hlp_for_each_entry(c, [&](const entry& e) {
    // The walk can't be broken off, so after an overflow the remaining entries are skipped here.
    if (eliminated || e.key == Lng_HLP_pause || e.key == Lng_HLP_text) return;
    if (e.key == Lng_HLP_proso || e.key == Lng_HLP_ucase || e.key == Lng_HLP_uctag) {
      // A non-integer entry counts as 0. The casts below narrow: -1 becomes 65535 in proso but 255
      // in ucase.
      const int32_t value = e.type == ENTRY_INT ? e.value.i : 0;
      if (e.key == Lng_HLP_proso) record->proso = static_cast<uint16_t>(value);
      if (e.key == Lng_HLP_ucase) record->ucase = static_cast<uint8_t>(value);
      if (e.key == Lng_HLP_uctag) record->uctag = static_cast<uint8_t>(value);
      return;
    }
    const int field = hlp_key_string_field(e.key);
    const char* value = hlp_entry_string(e);
    if (field < 0 || value == nullptr) {
      char number[16];
      SycMsg(engine, SYC_LVL_ATTENTION, "%s (%d): %s=%s; not in SYC_LNG_HLP item\n", kSource, __LINE__, e.key,
             entry_text(e, number));
      return;
    }
    if (!writer.add(field, value)) {
      SycMsg(engine, SYC_LVL_ATTENTION, "%s (%d): LNG_HLP_DATA_SIZE too small - item eliminated\n", kSource,
             __LINE__);
      eliminated = true;
    }
  });
  // After an overflow the item keeps what the caller put in it, which is how yyy_hlp_put notices.
  if (!eliminated) {
    item->kind = static_cast<int16_t>(kind);
    item->length = static_cast<int16_t>(writer.item_length());
    item->value = reinterpret_cast<intptr_t>(record);
  }
  return writer.used();
}

// An empty cell still goes out, as 21 bytes: the header and data byte 0.
int yyy_hlp_put(SycTask* task, cell* c, int kind) {
  LngHlpRecord record;
  SycItem item{SYC_NULL, 0, 0};
  yyy_hlp_pack(task, &item, &record, c, kind);
  return item.kind != SYC_NULL ? SycPut(task, &item) : 0;
}
