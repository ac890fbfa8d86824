// The half-window table in static data (see tds_windows.h).
#include "zezizo1/tds/tds_windows.h"

#include "base/byteio.h"
#include "global/syc/sykimpl.h"
#include "zezizo1/tds/psola.h"

namespace {

// Builds the half-window table once in the engine's static data and finds it again for later
// users. The loader sizes, allocates, fills and checks the table, and only then marks the record
// as loaded; the lookup turns the stored offset into an address and checks the table against the
// wanted range.
constexpr const char* kSource = "zezizo1/tds/psola";
constexpr int kMaxStored = 64;

}  // namespace

int tds_load_windows(SycProcess* engine, int segment, SycStad* stad, intptr_t user) {
  // Undoes tds_window_range: lengths 20 to 400 arrive as 1311120, which is 20 * 65536 + 400.
  const int min = static_cast<int>(user >> 16);
  const int max = static_cast<int>(user & 0xFFFF);
  int lengths[kMaxStored];
  const int stored = psola_stored_lengths(min, max, lengths, kMaxStored);
  SycMsg(engine, SYC_LVL_TRACE, "\t         \t\t%d fenetres pre-calculees\n", stored);
  const int size = psola_table_size(min, max);
  const int32_t offset = SycStaticDataMalloc(engine, segment, static_cast<size_t>(size));
  auto* table = static_cast<uint8_t*>(SycStaticDataAddr(engine, segment, offset));
  if (table == nullptr) {
    SycMsg(engine, SYC_LVL_PERTE, "allocation de memoire pour la table des fenetres de Hanning impossible.\n");
    return 0;
  }
  psola_table_build(table, min, max);
  if (!psola_table_valid(table, size, min, max)) {
    SycMsg(engine, SYC_LVL_PERTE, "Depassement de la zone d'allocation des fenetres (%d %d %d),ligne %d, fichier %s\n",
           size, min, max, __LINE__, kSource);
    // The record is still untouched here, so freeing the block leaves no handle pointing at it.
    SycStaticDataFree(engine, segment, offset);
    return 0;
  }
  SycMsg(engine, SYC_LVL_TRACE, "\t         \t\t%d octets\n", size);
  // The offset is stored, not the address, so each lookup resolves it again through
  // SycStaticDataAddr.
  stad->handle = offset;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

const uint8_t* tds_windows(SycProcess* engine, int segment, const SycStad* stad, int min, int max) {
  if (stad == nullptr || stad->state != SYC_STAD_LOADED) return nullptr;
  const auto* table = static_cast<const uint8_t*>(SycStaticDataAddr(engine, segment, stad->handle));
  if (table == nullptr) return nullptr;
  // The size checked is the one the table carries in its first four bytes, little-endian.
  return psola_table_valid(table, kvx::get_le32s(table), min, max) ? table : nullptr;
}
