// Merging neighbouring SYC_YYY_HLP records for the unit-selection front
// end.
//
// A record whose transcription is "-1" takes the transcription of the
// record after it (transcription merge); a record whose prosody number is
// -1 joins the record before it (prosody merge). "%" in a field means "the
// value of the neighbour"; "-1" means "none of its own". When neither merge
// applies, such values move between the two records (re-split).
#include <cstring>
#include <string>

#include "global/lib_ucs/yyy_cell/yyy_cell.h"

namespace {

constexpr uint16_t kProsoMinusOne = 0xFFFF;
// The fields a merge or re-split keeps.
constexpr int kKeptFields[] = {HLP_WORD, HLP_SYNCHRO, HLP_TAG, HLP_XSC, HLP_COMMENT};

bool equals(const char* s, const char* value) { return s != nullptr && std::strcmp(s, value) == 0; }
bool is_marker(const char* s) { return equals(s, "%") || equals(s, "-1"); }

// One item's record with the bytes its payload held.
struct Loaded {
  LngHlpRecord record;
  int used;
  explicit Loaded(const SycItem& item) { used = hlp_record_load(&record, item); }
  const char* field(int f) const { return hlp_field(record, f, used); }
};

// A field's value in a record being made; null = absent.
using Fields = const char* [HLP_FIELD_COUNT];

// The join rule for a field present in both records. Returns false when
// the field is absent from the result.
bool join(const char* a, const char* b, const char* separator, bool skip_equal, std::string* out) {
  if (a == nullptr || b == nullptr) return false;
  if (equals(b, "%") && !is_marker(a)) {
    *out = a;
  } else if (!equals(a, "-1") || is_marker(b)) {
    *out = a;
    if (!(skip_equal && std::strcmp(a, b) == 0)) *out += std::string(separator) + b;
  } else {
    *out = b;
  }
  return true;
}

// The record of a merge or re-split: the kept fields that fit, then the
// numbers.
void write_record(LngHlpRecord* record, HlpRecordWriter* writer, const std::string* values, const bool* present,
                  const LngHlpRecord& numbers) {
  for (int f : kKeptFields) {
    if (present[f]) writer->add(f, values[f].c_str(), values[f].size());
  }
  record->proso = numbers.proso;
  record->ucase = numbers.ucase;
  record->uctag = numbers.uctag;
}

// A new owned SYC_YYY_HLP item holding a copy of the writer's record.
bool make_item(SycTask* task, const HlpRecordWriter& writer, SycItem* out) {
  SycItem item{SYC_YYY_HLP, static_cast<int16_t>(writer.item_length()), 0};
  if (SycTake(task, &item) < 0) return false;
  std::memcpy(SycItemPayload(item), writer.record(), static_cast<size_t>(writer.item_length()));
  *out = item;
  return true;
}

void release_owned(SycTask* task, SycItem* item) {
  if (item->length < 0) SycRelease(task, item);
}

// Tries the two merges on a pair; on success the merged item is built.
bool try_merge(SycTask* task, const Loaded& a, const Loaded& b, SycItem* merged) {
  const char* xa = a.field(HLP_XSC);
  const char* xb = b.field(HLP_XSC);
  const bool xsc_merge = xa != nullptr && xb != nullptr && equals(xa, "-1") && !is_marker(xb);
  const bool proso_merge = !xsc_merge && b.record.proso == kProsoMinusOne;
  if (!xsc_merge && !proso_merge) return false;

  std::string values[HLP_FIELD_COUNT];
  bool present[HLP_FIELD_COUNT] = {};
  for (int f : {HLP_WORD, HLP_SYNCHRO}) present[f] = join(a.field(f), b.field(f), " ", false, &values[f]);
  present[HLP_TAG] = join(a.field(HLP_TAG), b.field(HLP_TAG), "", false, &values[HLP_TAG]);
  present[HLP_COMMENT] = join(a.field(HLP_COMMENT), b.field(HLP_COMMENT), " ", proso_merge, &values[HLP_COMMENT]);
  const char* xsc = xsc_merge ? xb : xa;
  if (xsc != nullptr) {
    values[HLP_XSC] = xsc;
    present[HLP_XSC] = true;
  }
  LngHlpRecord record;
  HlpRecordWriter writer(&record, true);
  write_record(&record, &writer, values, present, xsc_merge ? b.record : a.record);
  return make_item(task, writer, merged);
}

// Whether a made record says the same as a loaded one.
bool same_record(const LngHlpRecord& made, int made_used, const Loaded& old) {
  for (int f = 0; f < HLP_FIELD_COUNT; ++f) {
    const char* x = hlp_field(made, f, made_used);
    const char* y = old.field(f);
    if ((x == nullptr) != (y == nullptr) || (x != nullptr && std::strcmp(x, y) != 0)) return false;
  }
  return true;
}

// Replaces an item by a record of the kept fields when it differs from it.
void replace_if_changed(SycTask* task, SycItem* item, const Loaded& old, const char* const* fields) {
  std::string values[HLP_FIELD_COUNT];
  bool present[HLP_FIELD_COUNT] = {};
  for (int f : kKeptFields) {
    present[f] = fields[f] != nullptr;
    if (present[f]) values[f] = fields[f];
  }
  LngHlpRecord record;
  HlpRecordWriter writer(&record, true);
  write_record(&record, &writer, values, present, old.record);
  if (same_record(record, writer.used(), old)) return;
  SycItem replacement;
  if (!make_item(task, writer, &replacement)) return;
  release_owned(task, item);
  *item = replacement;
}

// Moves "%" and "-1" values between the two records of a pair; true when
// something moved.
bool resplit(SycTask* task, SycItem* item_a, SycItem* item_b, const Loaded& a, const Loaded& b) {
  Fields fa = {};
  Fields fb = {};
  bool moved = false;
  for (int f : kKeptFields) {
    fa[f] = a.field(f);
    fb[f] = b.field(f);
    if (fa[f] == nullptr || fb[f] == nullptr) continue;
    if (equals(fb[f], "%") && !is_marker(fa[f])) {
      fb[f] = fa[f];
      fa[f] = nullptr;
      moved = true;
    } else if (equals(fa[f], "-1") && !is_marker(fb[f])) {
      fa[f] = fb[f];
      fb[f] = nullptr;
      moved = true;
    }
  }
  if (!moved) return false;
  replace_if_changed(task, item_a, a, fa);
  replace_if_changed(task, item_b, b, fb);
  return true;
}

}  // namespace

int yyy_hlp_merge(SycTask* task, SycItem* items, int count) {
  bool changed = true;
  while (changed && count > 1) {
    changed = false;
    for (int i = 0; i + 1 < count; ++i) {
      SycItem* a = &items[i];
      SycItem* b = &items[i + 1];
      if (a->kind != SYC_YYY_HLP || b->kind != SYC_YYY_HLP) continue;
      const Loaded la(*a);
      const Loaded lb(*b);
      SycItem merged;
      if (try_merge(task, la, lb, &merged)) {
        release_owned(task, a);
        release_owned(task, b);
        items[i] = merged;
        std::memmove(items + i + 1, items + i + 2, sizeof(SycItem) * static_cast<size_t>(count - i - 2));
        --count;
        items[count] = SycItem{SYC_NOP, 0, 0};
        changed = true;
      } else if (resplit(task, a, b, la, lb)) {
        changed = true;
      }
    }
  }
  return count;
}
