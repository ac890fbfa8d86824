// Chunk processing, second half: the output items, the unit rules and the
// re-lookup of rewritten units.
#include <cstring>
#include <new>

#include "base/byteio.h"
#include "zezizo1/app/buffer.h"
#include "zezizo1/app/choix.h"

namespace {

void write_unit(uint8_t* payload, const UnitRef& unit) {
  kvx::store_native<int16_t>(payload, unit.length);
  kvx::store_native<int16_t>(payload + 2, unit.part);
  for (int k = 0; k < APP_UNIT_MAX_PHONES; ++k) kvx::store_native<int32_t>(payload + 4 + 4 * k, unit.offsets[k]);
}

}  // namespace

bool AppChunker::emit(AppBuffer& out, int16_t kind, int bytes, PhonemeWork* work, int line) {
  SycItem item = SycItemMake(kind, 0);
  item.length = static_cast<int16_t>(bytes);
  if (!take(&item, line)) return false;
  out.entries.push_back(AppEntry{item, nullptr, work});
  return true;
}

// A SYC_PHO of the dictionary phone the work record became.
bool AppChunker::emit_phoneme(PhonemeWork& work, AppBuffer& out) {
  if (!emit(out, SYC_PHO, PHO_RECORD_BYTES, &work, __LINE__)) return false;
  PhoView to{SycItemPayload(out.entries.back().item), PHO_RECORD_BYTES};
  const PhoView& from = work.record;
  const int points = from.points();
  std::memcpy(to.data, from.data, static_cast<size_t>(SYC_PHO_HEADER_SIZE + points * SYC_PHO_POINT_SIZE));
  to.set_count(static_cast<int16_t>(points));
  to.set_label(phones()->labels[work.dict_phone]);
  return true;
}

// The SYC_UAC_ID of the unit beginning at the work record; the output
// always makes room for it, so that the k-th unit request and the k-th
// SYC_UAC_ID correspond.
bool AppChunker::emit_unit(PhonemeWork& work, AppBuffer& out) {
  if (static_cast<int>(out.entries.size()) >= m_capacity - 1) m_capacity = static_cast<int>(out.entries.size()) + 2;
  if (!emit(out, SYC_UAC_ID, APP_UAC_ID_BYTES, &work, __LINE__)) return false;
  UnitRef unit;
  unit.length = work.unit_length;
  unit.part = work.unit_part;
  std::memcpy(unit.offsets, work.offsets, sizeof unit.offsets);
  write_unit(SycItemPayload(out.entries.back().item), unit);
  return true;
}

bool AppChunker::build() {
  AppBuffer& in = cur();
  AppBuffer& out = other();
  reset(out);
  bool ok = true;
  for (AppEntry& e : in.entries) {
    if (e.item.kind != SYC_PHO || e.work == nullptr) {
      out.entries.push_back(AppEntry{e.item, nullptr, nullptr});
      continue;
    }
    for (PhonemeWork* w = e.work; w != nullptr && ok; w = w->next.get()) {
      if (w->dict_phone < 0) continue;
      ok = emit_phoneme(*w, out) && (w->unit_length < 1 || emit_unit(*w, out));
    }
    if (!ok) break;
  }
  ok = ok && rewrite_units(out);
  if (!ok) {
    // Nothing of the chunk has moved yet: drop what was made.
    for (AppEntry& e : out.entries)
      if (e.work != nullptr) m_port.release(&e.item);
    reset(out);
    return false;
  }
  for (AppEntry& e : in.entries) {
    if (e.item.kind != SYC_PHO || e.work == nullptr) continue;
    m_port.release(&e.item);
    out.works.push_back(std::move(e.owner));
  }
  out.empty = false;
  reset(in);
  m_current = 1 - m_current;
  return true;
}

// The unit requests of the output: at every phone where a unit begins, its
// phones (a wildcard unit takes the dictionary phones it stands on), and
// the index of its SYC_UAC_ID.
bool AppChunker::unit_requests(const AppBuffer& out, std::vector<UnitRequest>* requests, std::vector<size_t>* units) {
  const std::vector<AppEntry>& entries = out.entries;
  for (size_t i = 0; i < entries.size(); ++i) {
    const AppEntry& e = entries[i];
    if (e.item.kind != SYC_PHO || e.work == nullptr || e.work->unit_length < 1) continue;
    UnitRequest r;
    r.count = e.work->unit_length < APP_UNIT_MAX_PHONES ? e.work->unit_length : APP_UNIT_MAX_PHONES;
    r.work = e.work;
    r.wildcard = e.work->unit_phones[0] == APP_WILDCARD_PHONE;
    size_t at = i;
    for (int k = 0; k < r.count; ++k) {
      if (!r.wildcard) {
        r.phones[k] = e.work->unit_phones[k];
        continue;
      }
      while (at < entries.size() && (entries[at].item.kind != SYC_PHO || entries[at].work == nullptr)) ++at;
      if (at >= entries.size()) {
        SycMsgWhere(m_task, APP_SOURCE_BUFFER, __LINE__);
        SycMsg(m_engine, SYC_LVL_PERTE, "incoherence lors de la constitution du buffer d'unites.\n");
        return false;
      }
      r.phones[k] = entries[at++].work->dict_phone;
    }
    requests->push_back(r);
    units->push_back(i + 1);
  }
  return true;
}

bool AppChunker::rewrite_units(AppBuffer& out) {
  std::vector<UnitRequest> requests;
  std::vector<size_t> units;
  std::vector<UnitRequest> results;
  try {
    if (!unit_requests(out, &requests, &units)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (unit_motor(*m_voice->rules, requests, &results) == 0) return false;
  const AccessImage& image = m_voice->image;
  for (size_t k = 0; k < requests.size(); ++k) {
    const UnitRequest& before = requests[k];
    const UnitRequest& after = results[k];
    const bool changed = std::memcmp(before.phones, after.phones, sizeof before.phones) != 0;
    UnitRef unit;
    bool write = false;
    if (changed) {
      write = unit_lookup(image, after.phones, after.count, &unit) && unit.part != -1;
      if (!write) write = unit_fallback(image, &unit);
    } else if (before.wildcard) {
      write = unit_fallback(image, &unit);
    }
    if (write) write_unit(SycItemPayload(out.entries[units[k]].item), unit);
  }
  return true;
}
