// The signal module's unit dictionaries and unit signals (see dic_tds.h).
#include "zezizo1/tds/dic_tds.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "global/appl/dicoload.h"
#include "global/appl/sampfmt.h"

namespace {

// Magnitudes of the mu-law codes 128..255; codes below 128 are their
// negatives.
constexpr int16_t kMulaw[128] = {
    32256, 31228, 30200, 29172, 28143, 27115, 26087, 25059, 24031, 23002, 21974, 20946, 19918, 18889, 17861, 16833,
    16062, 15548, 15033, 14519, 14005, 13491, 12977, 12463, 11949, 11435, 10920, 10406, 9892,  9378,  8864,  8350,
    7964,  7707,  7450,  7193,  6936,  6679,  6422,  6165,  5908,  5651,  5394,  5137,  4880,  4623,  4365,  4108,
    3916,  3787,  3659,  3530,  3402,  3273,  3144,  3016,  2887,  2759,  2630,  2502,  2373,  2245,  2116,  1988,
    1891,  1827,  1763,  1698,  1634,  1570,  1506,  1441,  1377,  1313,  1249,  1184,  1120,  1056,  992,   927,
    879,   847,   815,   783,   751,   718,   686,   654,   622,   590,   558,   526,   494,   461,   429,   397,
    373,   357,   341,   325,   309,   293,   277,   261,   245,   228,   212,   196,   180,   164,   148,   132,
    120,   112,   104,   96,    88,    80,    72,    64,    56,    48,    40,    32,    24,    16,    8,     0};

bool holds_every_part(SycProcess* engine, int split) { return split < 1 && SycEngineOnDemand(engine) == 0; }

}  // namespace

int16_t tds_mulaw_sample(uint8_t code) {
  return code >= 128 ? kMulaw[code - 128] : static_cast<int16_t>(-kMulaw[code]);
}

TdsDictionaries::TdsDictionaries(SycProcess* engine, SycTask* task, const char* module, int split)
    : DiphoneDictionaries(engine, task, module, TDS_SOURCE_DIC_TDS,
                          DiphoneFiles{false,
                                       [split, every = holds_every_part(engine, split)](int part) {
                                         return every || part < split;
                                       },
                                       ""}) {}

int TdsDictionaries::fail(int line, int status, const char* text) {
  where(line);
  SycMsg(m_engine, SYC_LVL_PERTE, "%s\n", text);
  return status;
}

const uint8_t* TdsDictionaries::part_bytes(const DiphoneDicophone& d, int part, int64_t* size) const {
  *size = 0;
  if (part < 0 || part >= d.parts) return nullptr;
  return dicophon_data(m_engine, SYC_STAD_EXEC, d.signal[part], size);
}

const uint8_t* TdsDictionaries::static_bytes(const DiphoneDicophone& d, uint32_t origin, int64_t need) const {
  for (int p = 0; p < d.parts; ++p) {
    int64_t size = 0;
    const uint8_t* data = part_bytes(d, p, &size);
    if (data == nullptr) continue;
    const int64_t start = SycStaticDataOffset(m_engine, SYC_STAD_EXEC, data);
    if (origin >= start && origin + need <= start + size) return data + (origin - start);
  }
  return nullptr;
}

int TdsDictionaries::UnitSignal(const DiphoneDicophone& d, const UacRef& ref, const UacFacHeader& header, TdsUnit* unit) {
  const int32_t samples = *std::max_element(unit->marks, unit->marks + unit->count) + 1;
  const int bytes_per_sample = d.coding == DICOPHON_LINEAR ? 2 : 1;
  const int64_t need = int64_t{samples} * bytes_per_sample;
  const uint8_t* bytes = nullptr;
  bool shared = true;  // the bytes outlive the unit
  switch (ref.kind) {
    case UAC_REF_OFFSET:
      bytes = static_bytes(d, header.origin, need);
      break;
    case UAC_REF_PART: {
      int64_t size = 0;
      const uint8_t* part = part_bytes(d, header.source, &size);
      if (part == nullptr) return fail(__LINE__, TDS_FIN, "reference a une partietds incorrecte (erreur interne)");
      if (int64_t{header.origin} + need <= size) bytes = part + header.origin;
      break;
    }
    case UAC_REF_INLINE:
      if (need <= ref.signal_bytes) bytes = ref.signal;
      shared = false;
      break;
    default:
      return fail(__LINE__, TDS_FIN, "reference tds incorrecte (erreur interne)");
  }
  if (bytes == nullptr) {
    SycMsgWhere(m_task, TDS_SOURCE_DIC_TDS, __LINE__);
    SycMsg(m_engine, SYC_LVL_ATTENTION, "unite hors du signal de parole ignoree (origine %u, %d echantillons)\n",
           header.origin, samples);
    return -1;
  }
  unit->samples = samples;
  const bool aligned = reinterpret_cast<uintptr_t>(bytes) % alignof(int16_t) == 0;
  if (d.coding == DICOPHON_LINEAR && shared && aligned) {
    unit->signal = reinterpret_cast<const int16_t*>(bytes);
    return 0;
  }
  try {
    unit->own.resize(static_cast<size_t>(samples));
  } catch (const std::bad_alloc&) {
    return fail(__LINE__, TDS_FIN, "Allocation memoire impossible pour le signal d'une unite");
  }
  int16_t* out = unit->own.data();
  switch (d.coding) {
    case DICOPHON_LINEAR:
      std::memcpy(out, bytes, static_cast<size_t>(need));
      break;
    case DICOPHON_MULAW:
      for (int32_t i = 0; i < samples; ++i) out[i] = tds_mulaw_sample(bytes[i]);
      break;
    case DICOPHON_ALAW:
      for (int32_t i = 0; i < samples; ++i) out[i] = alaw_to_linear(bytes[i]);
      break;
    default:
      return fail(__LINE__, TDS_FIN, "Codage du dico non reconnu");
  }
  unit->signal = out;
  return 0;
}
