// The signal module tds (see syc_tds.h): open, the item loop, references
// and units, voice switches, interrupts and close.
#include "zezizo1/tds/syc_tds.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <new>

#include "base/byteio.h"
#include "global/appl/appl.h"
#include "global/appl/standard.h"
#include "global/appl/vox.h"
#include "zezizo1/tds/tds_windows.h"

namespace {

constexpr int kDefaultSplit = 6;
constexpr int32_t kUacDiphones = 3;
constexpr int kFlagStandard = 1;
constexpr int kFlagOnUse = 3;
constexpr int kFlushUnits = 19;  // SYC_SGM units above it end a stretch of output
constexpr const char* kWindowsName = "Fenetres_de_Hanning";

}  // namespace

TdsContext::TdsContext() = default;

// ---------------------------------------------------------------------------
// Open and close.

bool TdsContext::open_voices(int32_t* flags) {
  const int count = std::max(0, SycEngineVoiceCount(m_engine));
  try {
    m_voices.resize(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Module %s : allocation memoire impossible pour le stockage des voix.\n",
           m_name.c_str());
    return false;
  }
  for (int i = 0; i < count; ++i) {
    TdsVoice& v = m_voices[static_cast<size_t>(i)];
    v.used = flags != nullptr && flags[i] != 0;
    if (!v.used) continue;
    const char* name = vox_name(m_engine, i);
    SycMsg(m_engine, SYC_LVL_TRACE, "Module %s, Acces a la voix #%d (%s):\n", m_name.c_str(), i + 1, name);
    v.dicophone = m_dicts->Access(SycEngineVoices(m_engine)[i].dict_desc);
    if (v.dicophone == nullptr) {
      SycMsg(m_engine, SYC_LVL_INTERVENTION, "Acces impossible a la voix #%d (%s), module %s.\n", i + 1, name,
             m_name.c_str());
      return false;
    }
    if (flags[i] != kFlagOnUse) {
      if (!voice_load(i)) {
        SycMsg(m_engine, SYC_LVL_INTERVENTION, "Chargement du dicophone impossible pour la voix #%d (%s), module %s.\n",
               i + 1, name, m_name.c_str());
        return false;
      }
      v.dicophone->loaded_at_open = true;
    }
    if (flags[i] == kFlagStandard) m_standard = i;
  }
  if (m_standard < 0) m_standard = vox_index(m_engine, nullptr);
  return true;
}

bool TdsContext::open_windows() {
  SycStad* stad = SycGetStad(m_engine, SYC_STAD_EXEC, SYC_STAD_LOAD_NAMED, kWindowsName, nullptr);
  if (stad == nullptr) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Impossible de trouver les fenetres de Hanning.\n");
    return false;
  }
  SycMsg(m_engine, SYC_LVL_TRACE, "\tfenetrage\t\t%s\n", "Hanning");
  if (SycLoadStad(tds_load_windows, m_engine, SYC_STAD_EXEC, stad, tds_window_range(PSOLA_WINDOW_MIN, PSOLA_WINDOW_MAX)) ==
          0 ||
      (m_windows = tds_windows(m_engine, SYC_STAD_EXEC, stad, PSOLA_WINDOW_MIN, PSOLA_WINDOW_MAX)) == nullptr) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Impossible de calculer les fenetres de Hanning.\n");
    return false;
  }
  return true;
}

bool TdsContext::Open(SycTask* task, int32_t* voices, int argc, char** argv) {
  m_task = task;
  m_engine = task->engine;
  m_name = module_short_name(m_engine, TDS_TEXT);
  int index = 0;
  for (int c; (c = SycGetOpt(m_engine, argc, argv, &index)) != 0;) {
    const char* next = index + 1 < argc ? argv[index + 1] : nullptr;
    if (c == 'C')
      m_split = next != nullptr && std::isdigit(static_cast<unsigned char>(next[0])) ? std::atoi(next) : kDefaultSplit;
    if (c == 'H') m_no_voice_data = true;
  }
  m_dicts.reset(new (std::nothrow) TdsDictionaries(m_engine, task, m_name.c_str(), m_split));
  m_units[0].reset(new (std::nothrow) TdsUnit);
  m_units[1].reset(new (std::nothrow) TdsUnit);
  m_port.reset(new (std::nothrow) TaskItemPort(task));
  if (m_dicts == nullptr || m_units[0] == nullptr || m_units[1] == nullptr || m_port == nullptr) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Module %s : allocation memoire impossible pour le stockage des voix.\n",
           m_name.c_str());
    return false;
  }
  if (!open_voices(voices) || !open_windows()) return false;
  m_out.reset(new (std::nothrow) TdsOutput(m_port.get(), m_engine));
  if (m_out != nullptr) m_synth.reset(new (std::nothrow) TdsSynth(m_engine, m_name.c_str(), m_out.get(), m_windows));
  if (m_synth == nullptr || !m_out->Start()) {
    SycMsg(m_engine, SYC_LVL_PERTE, "SycTake() initial de sortie impossible, fichier %s, ligne %d\n",
           TDS_SOURCE_SYC_TDS, __LINE__);
    return false;
  }
  if (restart(m_no_voice_data ? -1 : m_standard) == 0) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Impossible de parametrer la voix standard #%i.\n", m_standard + 1);
    return false;
  }
  return true;
}

TdsContext::~TdsContext() {
  if (m_synth != nullptr) restart(-1);
  release_ref();
  if (m_dicts != nullptr) m_dicts->UnloadAll();
}

// ---------------------------------------------------------------------------
// Voices.

bool TdsContext::voice_load(int voice) {
  if (voice < 0 || voice >= static_cast<int>(m_voices.size())) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Voix %d non declaree ? (fichier %s ligne %d)\n", voice + 1,
           TDS_SOURCE_SYC_TDS, __LINE__);
    return false;
  }
  TdsDicophone* d = m_voices[static_cast<size_t>(voice)].dicophone;
  if (d == nullptr) return false;
  if (m_no_voice_data || d->loaded_at_open) return true;
  return m_dicts->Load(d, voice);
}

void TdsContext::voice_unload(int voice) {
  if (voice < 0 || voice >= static_cast<int>(m_voices.size())) return;
  TdsDicophone* d = m_voices[static_cast<size_t>(voice)].dicophone;
  if (d == nullptr || m_no_voice_data || d->loaded_at_open) return;
  m_dicts->Unload(d);
}

int TdsContext::voice_switch(int voice) {
  if (m_current == voice) {
    if (m_active) put_format(m_dicophone->rate);
    return 1;
  }
  const int previous = m_current;
  if (previous >= 0) voice_unload(previous);
  if (voice < 0 || voice >= static_cast<int>(m_voices.size()) || !m_voices[static_cast<size_t>(voice)].used) {
    m_current = voice;
    m_active = false;
    return 1;
  }
  int taken = voice;
  if (!voice_load(voice)) {
    taken = vox_fallback(m_engine, voice, previous, m_standard, [this](int v) { return voice_load(v); });
    if (taken < 0) {
      m_current = -1;
      m_active = false;
      return 0;
    }
    SycItem vox = SycItemMake(SYC_VOX, taken);
    SycPut(m_task, &vox);
    if (!m_voices[static_cast<size_t>(taken)].used) {
      m_current = taken;
      m_active = false;
      return 0;
    }
  }
  m_current = taken;
  m_active = true;
  m_dicophone = m_voices[static_cast<size_t>(taken)].dicophone;
  put_format(m_dicophone->rate);
  return 1;
}

void TdsContext::release_ref() {
  if (m_ref_item.kind != SYC_NULL) SycRelease(m_task, &m_ref_item);
  m_ref_item = SycItem{SYC_NULL, 0, 0};
  m_has_ref = false;
}

void TdsContext::reset() {
  m_prev = nullptr;
  if (m_synth != nullptr) m_synth->Clear();
}

int TdsContext::restart(int voice) {
  reset();
  const int before = m_current;
  const int result = voice_switch(voice);
  if (result == 0 || voice < 0 || m_current != before) release_ref();
  return result;
}

// ---------------------------------------------------------------------------
// Output.

void TdsContext::put_format(int32_t rate) {
  SycItem item{SYC_C_SIG, TDS_FORMAT_SIZE, 0};
  if (SycTake(m_task, &item) < 0) return;
  const bool wide = m_format == DICOPHON_LINEAR || m_format == DICOPHON_FRAMES;
  const int32_t words[7] = {rate, wide ? 2 : 1, 1, wide ? 16 : 8, 1, m_format, 1};
  for (int i = 0; i < 7; ++i) kvx::put_le32(SycItemPayload(item) + 4 * i, static_cast<uint32_t>(words[i]));
  SycPut(m_task, &item);
}

int TdsContext::flush(bool final) {
  if (!final) return m_out->marks().before_last > 0 && !m_out->EmitPartial() ? TDS_FIN : 0;
  const bool ok = m_out->EmitFinal();
  reset();
  return ok ? 0 : TDS_FIN;
}

// ---------------------------------------------------------------------------
// References and units.

void TdsContext::drop_malformed(SycItem* item) {
  SycMsgWhere(m_task, TDS_SOURCE_SYC_TDS, __LINE__);
  SycMsg(m_engine, SYC_LVL_ATTENTION, "item mal forme ignore: %s\n", item_to_text(m_engine, *item, 1, 0));
  SycRelease(m_task, item);
}

int TdsContext::ref_in(SycItem* item) {
  SycKeep(m_task, item);
  if (!m_active) {
    SycPut(m_task, item);
    return 0;
  }
  UacRef ref;
  if (!uac_ref_read(SycItemPayload(*item), SycItemSize(*item), &ref) || ref.rate <= 0) {
    drop_malformed(item);
    return 0;
  }
  const bool coding_ok = ref.coding == DICOPHON_MULAW || ref.coding == DICOPHON_ALAW ||
                         ref.coding == DICOPHON_LINEAR || ref.coding == DICOPHON_FRAMES;
  const bool kind_ok = ref.kind == UAC_REF_OFFSET || ref.kind == UAC_REF_PART || ref.kind == UAC_REF_INLINE;
  if (!coding_ok || !kind_ok) {
    SycMsgWhere(m_task, TDS_SOURCE_DIC_TDS, __LINE__);
    SycMsg(m_engine, SYC_LVL_PERTE, "%s\n",
           !coding_ok ? "tds ne traite que du signal code lineairement, loi A ou loi u!"
                      : "reference tds incorrecte (erreur interne)");
    SycRelease(m_task, item);
    return TDS_FIN;
  }
  if (!m_has_ref) {
    put_format(ref.rate);
  } else if (m_ref.rate != ref.rate) {
    if (const int status = flush(true); status != 0) {
      SycRelease(m_task, item);
      return status;
    }
    put_format(ref.rate);
  }
  release_ref();
  m_ref_item = *item;
  m_ref = ref;
  m_has_ref = true;
  return 0;
}

int TdsContext::unit_in(SycItem* item) {
  SycKeep(m_task, item);
  if (!m_active) {
    SycPut(m_task, item);
    return 0;
  }
  UacFacHeader header;
  const uint8_t* payload = SycItemPayload(*item);
  if (!uac_fac_read_header(payload, SycItemSize(*item), &header)) {
    drop_malformed(item);
    return 0;
  }
  TdsUnit* unit = m_units[0].get() == m_prev ? m_units[1].get() : m_units[0].get();
  unit->position = header.position;
  unit->count = header.count;
  uac_fac_read_arrays(payload, header.count, unit->duration, unit->pitch, unit->marks, unit->voiced);
  if (*std::min_element(unit->marks, unit->marks + unit->count) < 0) {
    drop_malformed(item);
    return 0;
  }
  SycRelease(m_task, item);
  if (!m_has_ref) {
    SycMsgWhere(m_task, TDS_SOURCE_DIC_TDS, __LINE__);
    SycMsg(m_engine, SYC_LVL_PERTE, "reference tds incorrecte (erreur interne)\n");
    return TDS_FIN;
  }
  const int status = m_dicts->UnitSignal(*m_dicophone, m_ref, header, unit);
  if (status != 0) return status > 0 ? status : 0;
  bool failed = false;
  if (m_synth->Synthesize(m_prev, *unit, &failed)) m_prev = unit;
  return failed ? TDS_FIN : 0;
}

// ---------------------------------------------------------------------------
// The item loop.

void TdsContext::dispatch(SycItem item) {
  int status = 0;
  switch (item.kind) {
    case SYC_NULL:
      SykStarved(m_task);
      return;
    case SYC_VOX:
      if ((status = flush(true)) != 0) break;
      SycPut(m_task, &item);
      if (voice_switch(SycItemValue(item)) == 0) {
        SycMsgWhere(m_task, TDS_SOURCE_SYC_TDS, __LINE__);
        SycMsg(m_engine, SYC_LVL_PERTE, "Perte complete de voix sur requete en ligne.\n");
        status = TDS_FIN;
      }
      break;
    case SYC_C_UAC:
      if (SycItemValue(item) != kUacDiphones) {
        SycMsgWhere(m_task, TDS_SOURCE_SYC_TDS, __LINE__);
        SycMsg(m_engine, SYC_LVL_PERTE, "Code d'UAC incorrect: desaccord Regulateur-Tds.\n");
        status = TDS_FIN;
      }
      break;
    case SYC_FLUSH:
    case SYC_NIP:
      if ((status = flush(true)) != 0) break;
      SycPut(m_task, &item);
      SykFlushed(m_task);
      break;
    case SYC_FIN:
      SycPutFin(m_task, flush(true) | SycItemValue(item));
      return;
    case SYC_UAC_REF:
      if (item.length != 0) status = ref_in(&item);
      break;
    case SYC_UAC_FAC:
      if (item.length != 0) status = unit_in(&item);
      break;
    default: {
      if (item.length != 0) SycKeep(m_task, &item);
      if ((status = flush(false)) != 0) {
        SycRelease(m_task, &item);
        break;
      }
      const bool boundary = item.kind == SYC_SIL || (item.kind == SYC_SGM && (SycItemValue(item) >> 16) > kFlushUnits);
      SycPut(m_task, &item);
      if (boundary) SykFlushed(m_task);
      break;
    }
  }
  if (status != 0) SycPutFin(m_task, status);
}

void TdsContext::Step(SycTask*) { dispatch(SycGet(m_task)); }

// ---------------------------------------------------------------------------
// Interrupts.

int TdsContext::Intr(SycTask*, int code, void* argument) {
  if (SycEngineItemTrace(m_engine) > 7)
    SycMsg(m_engine, SYC_LVL_TRACE, "Interruption requete %s\n",
           code == SYC_INT_RESET ? "SYC_INT_RESET" : code == SYC_INT_CLEAR ? "SYC_INT_CLEAR" : "non traitee");
  switch (code) {
    case SYC_INT_CLEAR:
      reset();
      return 1;
    case SYC_INT_RESET: {
      auto* word = static_cast<int32_t*>(argument);
      const int result = restart(word != nullptr && *word >= 0 ? *word : m_standard);
      if (word != nullptr) *word = m_current;
      return result;
    }
    default:
      return 0;
  }
}

SycModuleDesc tds_module_desc() { return syc::ModuleRow<TdsContext>(TDS_TEXT); }
