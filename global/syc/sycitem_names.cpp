// Names of the item kinds, and the conversion of items that arrive in the
// other byte order.
#include <algorithm>
#include <cstring>
#include <cstdio>
#include <iterator>

#include "base/byteio.h"
#include "global/syc/sycitemtext.h"
#include "global/syc/sycengine.h"

namespace {

// Maps item kinds and segment units to printable names and back, and turns the numeric fields of a
// received item into native byte order. The kind table serves both directions: item_kind_name
// searches it by number, syc_kind_by_name scans it by name. Kinds outside the table get a made-up
// name in a buffer of the engine. item_swap changes an item in place, either its value word or the
// fields of its payload, and skips fields that lie beyond the payload's end.
struct KindName {
  int16_t kind;
  const char* name;
};

// Sorted by kind.
constexpr KindName kKindNames[] = {
    {SYC_NULL, "SYC_NULL"},
    {SYC_TXT, "SYC_TXT"},
    {SYC_LANG, "SYC_LANG"},
    {SYC_DIACR, "SYC_DIACR"},
    {SYC_ALPHA, "SYC_ALPHA"},
    {SYC_PAROLA, "SYC_PAROLA"},
    {SYC_SUPSIL, "SYC_SUPSIL"},
    {SYC_SWITCH, "SYC_SWITCH"},
    {SYC_VOX, "SYC_VOX"},
    {SYC_VOX_NAME, "SYC_VOX_NAME"},
    {SYC_C_SEX, "SYC_C_SEX"},
    {SYC_ORTHO, "SYC_ORTHO"},
    {SYC_GRAPHON, "SYC_GRAPHON"},
    {SYC_PREPROC, "SYC_PREPROC"},
    {SYC_PROMPT, "SYC_PROMPT"},
    {SYC_LNGST, "SYC_LNGST"},
    {SYC_PRO, "SYC_PRO"},
    {SYC_C_PRO, "SYC_C_PRO"},
    {SYC_CHARACT, "SYC_CHARACT"},
    {SYC_PARTIAL, "SYC_PARTIAL"},
    {SYC_EOS, "SYC_EOS"},
    {SYC_TAG, "SYC_TAG"},
    {SYC_WORD, "SYC_WORD"},
    {SYC_PUNCT, "SYC_PUNCT"},
    {SYC_XSC, "SYC_XSC"},
    {SYC_BRACKET, "SYC_BRACKET"},
    {SYC_BRA_HLP, "SYC_BRA_HLP"},
    {SYC_GER_HLP, "SYC_GER_HLP"},
    {SYC_SPA_HLP, "SYC_SPA_HLP"},
    {SYC_FRA_HLP, "SYC_FRA_HLP"},
    {SYC_ITA_HLP, "SYC_ITA_HLP"},
    {SYC_RUS_HLP, "SYC_RUS_HLP"},
    {SYC_POL_HLP, "SYC_POL_HLP"},
    {SYC_ARA_HLP, "SYC_ARA_HLP"},
    {SYC_NLD_HLP, "SYC_NLD_HLP"},
    {SYC_STRESS, "SYC_STRESS"},
    {SYC_PHO, "SYC_PHO"},
    {SYC_C_PHO, "SYC_C_PHO"},
    {SYC_CRY, "SYC_CRY"},
    {SYC_SIL, "SYC_SIL"},
    {SYC_UAC, "SYC_UAC"},
    {SYC_PHO_SYNC, "SYC_PHO_SYNC"},
    {SYC_DUT_HLP, "SYC_DUT_HLP"},
    {SYC_DVF_HLP, "SYC_DVF_HLP"},
    {SYC_C_UAC, "SYC_C_UAC"},
    {SYC_SIG, "SYC_SIG"},
    {SYC_C_SIG, "SYC_C_SIG"},
    {SYC_PHO_PROSO, "SYC_PHO_PROSO"},
    {SYC_SIG_FILE, "SYC_SIG_FILE"},
    {SYC_C_SIG_FILE, "SYC_C_SIG_FILE"},
    {SYC_ALL_TRAN, "SYC_ALL_TRAN"},
    {SYC_ALL_PARS, "SYC_ALL_PARS"},
    {SYC_PTM_WORD, "SYC_PTM_WORD"},
    {SYC_ALL_PRE_WORD, "SYC_ALL_PRE_WORD"},
    {SYC_ALL_MOR_WORD, "SYC_ALL_MOR_WORD"},
    {SYC_PTM_SEPR, "SYC_PTM_SEPR"},
    {SYC_ALL_PRE_SEPR, "SYC_ALL_PRE_SEPR"},
    {SYC_ALL_MOR_SEPR, "SYC_ALL_MOR_SEPR"},
    {SYC_ALL_ACC_WORD, "SYC_ALL_ACC_WORD"},
    {SYC_ALL_ACCNT, "SYC_ALL_ACCNT"},
    {SYC_ALL_GRAPH, "SYC_ALL_GRAPH"},
    {SYC_ALL_GROUP, "SYC_ALL_GROUP"},
    {SYC_ALL_CONST, "SYC_ALL_CONST"},
    {SYC_ALL_PHRID, "SYC_ALL_PHRID"},
    {SYC_EXCEPT_ORTHO, "SYC_EXCEPT_ORTHO"},
    {SYC_EXCEPT_PHONE, "SYC_EXCEPT_PHONE"},
    {SYC_SWITCH_TXT, "SYC_SWITCH_TXT"},
    {SYC_EXCEPT, "SYC_EXCEPT"},
    {SYC_ESP_FRA, "SYC_ESP_FRA"},
    {SYC_BRZ_HLP, "SYC_BRZ_HLP"},
    {SYC_YYY_HLP, "SYC_YYY_HLP"},
    {SYC_LNG_HLP, "SYC_LNG_HLP"},
    {SYC_SGM, "SYC_SGM"},
    {SYC_PARAM, "SYC_PARAM"},
    {SYC_PURGE, "SYC_PURGE"},
    {SYC_NOP, "SYC_NOP"},
    {SYC_CMDINIT, "SYC_CMDINIT"},
    {SYC_NIP_F2S, "SYC_NIP_F2S"},
    {SYC_NOTIF, "SYC_NOTIF"},
    {SYC_FLUSH, "SYC_FLUSH"},
    {SYC_NIP, "SYC_NIP"},
    {SYC_FIN, "SYC_FIN"},
    {SYC_MTV_TON, "SYC_MTV_TON"},
    {SYC_MTV_VIT, "SYC_MTV_VIT"},
    {SYC_MTV_NAMEFIC, "SYC_MTV_NAMEFIC"},
    {SYC_DEF_SPELL, "SYC_DEF_SPELL"},
    {SYC_C_BOUT, "SYC_C_BOUT"},
    {F_SYC_C_DECODE_SPE, "F_SYC_C_DECODE_SPE"},
    {F_SYC_C_NONACC, "F_SYC_C_NONACC"},
    {SYC_UAC_ID, "SYC_UAC_ID"},
    {SYC_UAC_ID2, "SYC_UAC_ID2"},
    {SYC_UAC_REF, "SYC_UAC_REF"},
    {SYC_UAC_FAC, "SYC_UAC_FAC"},
    {SYC_MULTI_LAYER, "SYC_MULTI_LAYER"},
    {SYC_PRE_SELECT, "SYC_PRE_SELECT"},
    {SYC_SELECT, "SYC_SELECT"},
    {SYC_COST_FCT, "SYC_COST_FCT"},
    {SYC_SLCTUAC, "SYC_SLCTUAC"},
    {SYC_SLCTUND, "SYC_SLCTUND"},
    {SYC_UAC_COST, "SYC_UAC_COST"},
    {SYC_UAC_PROSO, "SYC_UAC_PROSO"},
    {SYC_UAC_BDD, "SYC_UAC_BDD"},
    {SYC_CTRL_HNM, "SYC_CTRL_HNM"},
    {SYC_HNM_QUANT_TAB, "SYC_HNM_QUANT_TAB"},
    {SYC_HNM_SIG, "SYC_HNM_SIG"},
};
// This checks the number of entries, not their order. A kind inserted out of numeric order still
// compiles, but the binary search in item_kind_name may then miss it or its neighbours.
static_assert(std::size(kKindNames) == SYC_NAMED_KIND_COUNT, "every named kind has its name");

// In-place conversions of payload fields, each bounded by the payload size.
void swap16_at(uint8_t* p, int size, int offset) {
  // A field that does not fit whole into the payload stays as it is, so a short payload is
  // converted as far as it goes.
  if (offset + 2 <= size) kvx::store_native<uint16_t>(p + offset, kvx::bswap16(kvx::load_native<uint16_t>(p + offset)));
}
void swap32_at(uint8_t* p, int size, int offset) {
  if (offset + 4 <= size) kvx::store_native<uint32_t>(p + offset, kvx::bswap32(kvx::load_native<uint32_t>(p + offset)));
}

// Returned signed so that storing it in the pointer-sized value sign-extends it, as the item
// header requires. A received 0x01000000 becomes 1.
int32_t swapped_value(const SycItem& item) {
  return static_cast<int32_t>(kvx::bswap32(static_cast<uint32_t>(SycItemValue(item))));
}

// Converts a received record to native order. The count at 0 is swapped first because the loop
// below needs it in native order: a received 0x0200 becomes 2 points. A second call would not undo
// the first, since it would take its count from the swapped-back field. The two label bytes at 2
// and the two single bytes that start a point have no byte order and stay. With a count of 0 or
// less nothing after the count is converted, matching add_phoneme, which then prints just the
// label.
void swap_phoneme_record(uint8_t* p, int size) {
  swap16_at(p, size, 0);
  if (size < 2) return;
  const int count = kvx::load_native<int16_t>(p);
  if (count <= 0) return;
  swap16_at(p, size, 4);
  swap16_at(p, size, 6);
  const int fit = std::max(0, (size - SYC_PHO_HEADER_SIZE) / SYC_PHO_POINT_SIZE);
  const int points = std::min(count, fit);
  for (int k = 0; k < points; ++k) swap16_at(p, size, SYC_PHO_HEADER_SIZE + k * SYC_PHO_POINT_SIZE + 2);
}

}  // namespace

// A listed kind yields a constant string. An unlisted one is written into the engine's kind_name
// buffer, for example "SYC_?_5000" for 5000, and holds until the next unlisted kind is named on
// the same engine.
const char* item_kind_name(SycProcess* engine, SycItem item) {
  const auto* end = std::end(kKindNames);
  const auto* it = std::lower_bound(std::begin(kKindNames), end, item.kind,
                                    [](const KindName& k, int16_t kind) { return k.kind < kind; });
  // lower_bound gives the first entry not below the kind, which may be a larger kind or the end,
  // so equality has to be tested.
  if (it != end && it->kind == item.kind) return it->name;
  std::snprintf(engine->kind_name, sizeof engine->kind_name, "SYC_?_%d", item.kind);
  return engine->kind_name;
}

// The kind and length of the header must already be in native order, because they select the
// conversion and bound it. The payload is changed where it lies, whether or not the item owns it.
void item_swap(SycItem* item) {
  uint8_t* p = SycItemPayload(*item);
  // With size 0 the swap helpers touch nothing. That matters for an item without payload, where p
  // is just the value's bits and not an address.
  const int size = item->length == 0 ? 0 : SycItemSize(*item);
  if (item->length != 0 && p == nullptr) return;
  switch (item->kind) {
    case 2: case 3: case 4: case 8: case 9: case 10: case 12: case 18: case 21:
    case 39: case 41: case 43: case 49: case 110: case 127: case 132: case 133:
    case 100: case 105: case 124:
      // The value word; a payload item's value is its address, left alone.
      if (item->length == 0) item->value = swapped_value(*item);
      break;
    case 20:
    case 42:
      swap16_at(p, size, 0);
      swap16_at(p, size, 2);
      break;
    case 51:
    case 56:
      for (int k = 0; k < 7; ++k) swap32_at(p, size, 4 * k);
      break;
    case 40:
    case 52:
    case 967:
      if (item->length != 0) swap_phoneme_record(p, size);
      break;
    case 120:
      if (item->length == 0) {
        const auto v = static_cast<uint32_t>(SycItemValue(*item));
        // The value word holds two 16-bit numbers, so the bytes are exchanged inside each half and
        // the halves keep their places: 0x01000200 becomes 0x00010002. A full 32-bit swap would
        // exchange the two numbers as well.
        item->value = static_cast<int32_t>(((v & 0xFF00FF00u) >> 8) | ((v & 0x00FF00FFu) << 8));
      } else {
        // The same offsets and widths as render_cmdinit reads; a change to this layout has to be
        // made in both places.
        swap16_at(p, size, 0);
        swap16_at(p, size, 2);
        swap32_at(p, size, 4);
        swap16_at(p, size, 8);
        swap16_at(p, size, 10);
        swap16_at(p, size, 12);
      }
      break;
    case 257:
      // This value is a flag that counts as zero or not zero. A 1 sent in the other order arrives
      // as 0x01000000, and this brings it back to 1.
      if (item->length == 0) item->value = item->value != 0 ? 1 : 0;
      break;
    default:
      break;
  }
}

// Returns null for a code without a name, so callers must test the result before printing it.
const char* syc_sgm_unit_name(int unit) {
  switch (unit) {
    case SYC_SGM_DEB: return "DEB";
    case SYC_SGM_SLB: return "SLB";
    case SYC_SGM_MOR: return "MOR";
    case SYC_SGM_FOT: return "FOT";
    case SYC_SGM_MOT: return "MOT";
    case SYC_SGM_SPD: return "SPD";
    case SYC_SGM_SPF: return "SPF";
    case SYC_SGM_MCD: return "MCD";
    case SYC_SGM_MCF: return "MCF";
    case SYC_SGM_EMD: return "EMD";
    case SYC_SGM_EMF: return "EMF";
    case SYC_SGM_LXM: return "LXM";
    case SYC_SGM_RTM: return "RTM";
    case SYC_SGM_MEL: return "MEL";
    case SYC_SGM_STG: return "STG";
    case SYC_SGM_GRS: return "GRS";
    case SYC_SGM_PRP: return "PRP";
    case SYC_SGM_PHR: return "PHR";
    case SYC_SGM_DLP: return "DLP";
    case SYC_SGM_PRG: return "PRG";
    case SYC_SGM_CHP: return "CHP";
    case SYC_SGM_TXT: return "TXT";
    case SYC_SGM_ENO: return "ENO";
    case SYC_SGM_LOG: return "LOG";
    default: return nullptr;
  }
}

// Inverts syc_sgm_unit_name by trying the codes 0 to 127, so the letters are kept in one place.
// The match is exact, including case; a unit numbered 128 or more would need a wider loop.
int syc_sgm_unit_code(const char* letters) {
  for (int unit = 0; unit < 128; ++unit) {
    const char* name = syc_sgm_unit_name(unit);
    if (name != nullptr && std::strcmp(name, letters) == 0) return unit;
  }
  return -1;
}

// A linear scan, because the table is sorted by number and not by name. The made-up "SYC_?_" names
// of item_kind_name are not in the table and give -1.
int syc_kind_by_name(const char* name) {
  for (const KindName& k : kKindNames) {
    if (std::strcmp(k.name, name) == 0) return k.kind;
  }
  return -1;
}
