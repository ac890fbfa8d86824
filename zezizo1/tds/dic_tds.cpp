// The signal module's unit dictionaries and unit signals (see dic_tds.h).
#include "zezizo1/tds/dic_tds.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "global/appl/dicoload.h"
#include "global/appl/sampfmt.h"
#include "global/appl/vox.h"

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

// True only when no split is asked for and the engine does not work on demand.
bool holds_every_part(SycProcess* engine, int split) { return split < 1 && SycEngineOnDemand(engine) == 0; }

}  // namespace

int16_t tds_mulaw_sample(uint8_t code) {
  // Codes 0 and 128 are -32256 and 32256, and both 127 and 255 are 0.
  return code >= 128 ? kMulaw[code - 128] : static_cast<int16_t>(-kMulaw[code]);
}

TdsDictionaries::TdsDictionaries(SycProcess* engine, SycTask* task, const char* module, int split)
    : DiphoneDictionaries(engine, task, module, TDS_SOURCE_DIC_TDS,
                          DiphoneFiles{false,
                                       [split, every = holds_every_part(engine, split)](int part) {
                                         // With split = 2 this accepts parts 0 and 1; with split =
                                         // 0 it accepts every part, or none when the engine works
                                         // on demand.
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

// Turns origin, an offset into the segment's static data, into an address by finding the part that
// holds all the needed bytes. A part at offset 1000 with 500 bytes serves origin 1200 for at most
// 300 bytes; a range that passes the end of its part gives null.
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

// Finds the signal bytes for one of three kinds of reference. A range outside its signal is no
// error here: the status is 0 and *bytes stays null, which UnitSignal turns into a skipped unit. A
// nonzero status is kept for a wrong part number or an unknown kind.
int TdsDictionaries::signal_bytes(const DiphoneDicophone& d, const UacRef& ref, const UacFacHeader& header,
                                  int64_t need, const uint8_t** bytes, bool* shared) {
  *bytes = nullptr;
  *shared = true;
  switch (ref.kind) {
    case UAC_REF_OFFSET:
      *bytes = static_bytes(d, header.origin, need);
      return 0;
    case UAC_REF_PART: {
      int64_t size = 0;
      const uint8_t* part = part_bytes(d, header.source, &size);
      if (part == nullptr) return fail(__LINE__, TDS_FIN, "reference a une partietds incorrecte (erreur interne)");
      if (int64_t{header.origin} + need <= size) *bytes = part + header.origin;
      return 0;
    }
    // Inline bytes are not counted on to outlive the unit, so UnitSignal copies them even when
    // they are linear and aligned.
    case UAC_REF_INLINE:
      if (need <= ref.signal_bytes) *bytes = ref.signal;
      *shared = false;
      return 0;
    default:
      return fail(__LINE__, TDS_FIN, "reference tds incorrecte (erreur interne)");
  }
}

// Gives the unit its samples: 0 with unit->signal set, -1 to leave out this unit after a warning,
// or the status of a failure. unit->marks must hold at least one mark, because the largest one is
// dereferenced.
int TdsDictionaries::UnitSignal(const DiphoneDicophone& d, const UacRef& ref, const UacFacHeader& header, TdsUnit* unit) {
  // Marks are sample positions counted from 0, so a largest mark of 799 needs 800 samples.
  const int32_t samples = *std::max_element(unit->marks, unit->marks + unit->count) + 1;
  const bool frames = d.coding == DICOPHON_FRAMES;
  // Coding 80: whole frames from the unit's first one cover its lead and
  // its marks (one frame short for the dictionaries made so).
  const int64_t decoded =
      frames ? (int64_t{std::max<int16_t>(header.compressed_lead, 0)} + samples) / CMP_FRAME_SAMPLES * CMP_FRAME_SAMPLES +
                   CMP_FRAME_SAMPLES
             : 0;
  // With 256 samples a frame, a lead of 100 and 700 samples give decoded = 800 / 256 x 256 + 256 =
  // 1024, so 4 frames, or 3 when m_short_frames is set; decoded stays 1024 then.
  const int64_t frame_count = decoded / CMP_FRAME_SAMPLES - (m_short_frames ? 1 : 0);
  const int64_t need = frames ? frame_count * CMP_FRAME_BYTES : int64_t{samples} * (d.coding == DICOPHON_LINEAR ? 2 : 1);
  const uint8_t* bytes = nullptr;
  bool shared = true;  // the bytes outlive the unit
  if (const int status = signal_bytes(d, ref, header, need, &bytes, &shared); status != 0) return status;
  // decode_frames erases the lead from the front of its buffer, so a negative one cannot be used.
  if (bytes == nullptr || header.compressed_lead < 0) {
    SycMsgWhere(m_task, TDS_SOURCE_DIC_TDS, __LINE__);
    SycMsg(m_engine, SYC_LVL_ATTENTION, "unite hors du signal de parole ignoree (origine %u, %d echantillons)\n",
           header.origin, samples);
    return -1;
  }
  unit->samples = samples;
  if (frames) return decode_frames(d, header, bytes, static_cast<int>(frame_count), static_cast<int>(decoded), unit);
  const bool aligned = reinterpret_cast<uintptr_t>(bytes) % alignof(int16_t) == 0;
  // Linear samples are used in place when they can be, and the unit then depends on the dictionary
  // staying loaded. Bytes not aligned for int16_t go through the memcpy below instead.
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
  // signal points into own, so own must not be resized while the unit is in use.
  unit->signal = out;
  return 0;
}

// Decodes into own from frame header.compressed_start and drops the lead. A dictionary without a
// codec and a refused decode both give -1, so only this unit is lost.
int TdsDictionaries::decode_frames(const DiphoneDicophone& d, const UacFacHeader& header, const uint8_t* bytes,
                                   int frames, int decoded, TdsUnit* unit) {
  try {
    unit->own.assign(static_cast<size_t>(decoded), 0);
  } catch (const std::bad_alloc&) {
    return fail(__LINE__, TDS_FIN, "Allocation memoire impossible pour le signal d'une unite");
  }
  CmpDecoder* codec = Codec(d);
  const int written = codec == nullptr ? -1
                                       : cmp_decode(codec, bytes, static_cast<size_t>(frames) * CMP_FRAME_BYTES,
                                                    unit->own.data(), frames, decoded, header.compressed_start);
  if (written < 0) {
    SycMsgWhere(m_task, TDS_SOURCE_DIC_TDS, __LINE__);
    SycMsg(m_engine, SYC_LVL_ATTENTION, "unite hors de la sequence de decompression ignoree (trame %d, %d trames)\n",
           header.compressed_start, frames);
    return -1;
  }
  // The lead is the first transform's half alone: the unit starts after it.
  unit->own.erase(unit->own.begin(), unit->own.begin() + header.compressed_lead);
  // decoded is larger than the lead plus the samples, so at least unit->samples samples remain
  // after the erase.
  unit->signal = unit->own.data();
  return 0;
}

// ---------------------------------------------------------------------------
// The frame codec of coding-80 dictionaries.

CmpDecoder* TdsDictionaries::Codec(const DiphoneDicophone& d) const {
  // Matched by address, so a dictionary must stay where it was when LocateExtra recorded it.
  for (const auto& [owner, codec] : m_codecs)
    if (owner == &d) return codec.get();
  return nullptr;
}

// Opens the decoder that a frame-coded dictionary needs; the other codings have no extra files and
// succeed at once.
bool TdsDictionaries::LocateExtra(DiphoneDicophone* d, const DicophonDesc& desc) {
  if (d->coding != DICOPHON_FRAMES) return true;
  std::unique_ptr<CmpDecoder> codec =
      tds_cmp_access(m_engine, m_task, m_module.c_str(), desc.frame_extra_name, d->directory.c_str());
  if (codec == nullptr) return false;
  try {
    m_codecs.emplace_back(d, std::move(codec));
  } catch (const std::bad_alloc&) {
    SycMsg(m_engine, SYC_LVL_PERTE, "Allocation memoire impossible pour le descripteur de decompression %s, ",
           desc.frame_extra_name);
    return false;
  }
  return true;
}

// A dictionary without a codec has nothing to load. When the start fails the files are unloaded
// again, so a false return leaves none of them loaded.
bool TdsDictionaries::LoadExtra(DiphoneDicophone* d, int voice) {
  CmpDecoder* codec = Codec(*d);
  if (codec == nullptr) return true;
  const char* name = vox_name(m_engine, voice);
  if (tds_cmp_load(codec) == 0) {
    SycMsg(m_engine, SYC_LVL_ATTENTION, "Chargement des donnees de decompression  pour la voix %d impossible (%s).\n",
           voice + 1, name);
    return false;
  }
  if (tds_cmp_init(codec) == 0) {
    tds_cmp_unload(codec, 1);
    SycMsg(m_engine, SYC_LVL_ATTENTION,
           "Initialisation des donnees de decompression  pour la voix %d impossible (%s).\n", voice + 1, name);
    return false;
  }
  return true;
}

// The decoder itself stays in m_codecs, so a later LoadExtra can load its files again.
void TdsDictionaries::ReleaseExtra(DiphoneDicophone* d) {
  if (CmpDecoder* codec = Codec(*d)) tds_cmp_unload(codec, 1);
}
