// The signal module tds (see syc_tds.h): open, the item loop, references
// and units, voice switches, interrupts and close.
#include "zezizo1/tds/syc_tds.h"

#include <algorithm>
#include <new>

#include "base/byteio.h"
#include "global/appl/appl.h"
#include "global/appl/standard.h"
#include "global/appl/vox.h"
#include "zezizo1/tds/tds_windows.h"

namespace {

// Runs the signal stage as a loop over items. Step hands one item to dispatch: a reference item
// sets where the following units find their signal, and a unit item is read into one of two
// buffers, given its signal by the dictionaries and passed to the synthesizer together with the
// unit before it. Sound held in the output is flushed before an item of another kind is passed on,
// which keeps the order of the stream. A nonzero status from a handler closes the stream. Open has
// to succeed before Step or Intr is used.
constexpr int32_t kUacDiphones = 3;
constexpr int kFlushUnits = 19;  // SYC_SGM units above it end a stretch of output
constexpr const char* kWindowsName = "Fenetres_de_Hanning";

}  // namespace

TdsContext::TdsContext() = default;

// ---------------------------------------------------------------------------
// Open and close.

bool TdsContext::open_windows() {
  SycStad* stad = SycGetStad(m_engine, SYC_STAD_EXEC, SYC_STAD_LOAD_NAMED, kWindowsName, nullptr);
  if (stad == nullptr) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Impossible de trouver les fenetres de Hanning.\n");
    return false;
  }
  SycMsg(m_engine, SYC_LVL_TRACE, "\tfenetrage\t\t%s\n", "Hanning");
  // The load has to succeed before the table is asked for, which the order of the || ensures. The
  // synthesizer is later built with the pointer obtained here, so Open calls this first.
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
      m_split = diphone_split_option(next);
    if (c == 'H') m_no_voice_data = true;
  }
  // The order matters, as the voices take a pointer to the dictionaries. If m_dicts fails,
  // m_voices stays null too, so the test below need not name it.
  m_dicts.reset(new (std::nothrow) TdsDictionaries(m_engine, task, m_name.c_str(), m_split));
  if (m_dicts != nullptr)
    m_voices.reset(new (std::nothrow) DiphoneVoices(task, m_name, TDS_SOURCE_SYC_TDS, m_no_voice_data, m_dicts.get()));
  m_units[0].reset(new (std::nothrow) TdsUnit);
  m_units[1].reset(new (std::nothrow) TdsUnit);
  m_port.reset(new (std::nothrow) TaskItemPort(task));
  if (m_voices == nullptr || m_units[0] == nullptr || m_units[1] == nullptr || m_port == nullptr) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Module %s : allocation memoire impossible pour le stockage des voix.\n",
           m_name.c_str());
    return false;
  }
  if (!m_voices->Open(voices, [](int, const SycVoice&, const RglDictNumbers&) {}) || !open_windows()) return false;
  const int standard = m_voices->standard();
  if (standard >= 0 && standard < SycEngineVoiceCount(m_engine))
    m_dicts->SetStandardLanguage(SycEngineVoices(m_engine)[standard].language);
  m_out.reset(new (std::nothrow) TdsOutput(m_port.get(), m_engine));
  if (m_out != nullptr) m_synth.reset(new (std::nothrow) TdsSynth(m_engine, m_name.c_str(), m_out.get(), m_windows));
  // m_synth is made only when m_out exists, so testing it first also guards the call of Start.
  if (m_synth == nullptr || !m_out->Start()) {
    SycMsg(m_engine, SYC_LVL_PERTE, "SycTake() initial de sortie impossible, fichier %s, ligne %d\n",
           TDS_SOURCE_SYC_TDS, __LINE__);
    return false;
  }
  if (restart(m_no_voice_data ? -1 : m_voices->standard()) == 0) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Impossible de parametrer la voix standard #%i.\n",
           m_voices->standard() + 1);
    return false;
  }
  return true;
}

// Also has to cope with an Open that stopped half way, hence the null tests. The previous unit is
// forgotten before the dictionaries are unloaded, since a unit's signal may point straight into
// them.
TdsContext::~TdsContext() {
  reset();
  release_ref();
  if (m_voices != nullptr) m_voices->Release();
  if (m_dicts != nullptr) m_dicts->UnloadAll();
}

// ---------------------------------------------------------------------------
// Voices.

int TdsContext::voice_switch(int voice) {
  switch (m_voices->Select(voice)) {
    case DiphoneVoices::Selected::kSame:
      if (active()) put_format(m_voices->dicophone()->rate);
      return 1;
    case DiphoneVoices::Selected::kNone:
      return 1;
    case DiphoneVoices::Selected::kLost:
      return 0;
    case DiphoneVoices::Selected::kTaken:
      put_format(m_voices->dicophone()->rate);
      return 1;
  }
  return 0;
}

void TdsContext::release_ref() {
  if (m_ref_item.kind != SYC_NULL) SycRelease(m_task, &m_ref_item);
  m_ref_item = SycItem{SYC_NULL, 0, 0};
  m_has_ref = false;
}

void TdsContext::reset() {
  m_prev = nullptr;
  if (m_synth != nullptr) m_synth->Clear();
  if (m_out != nullptr) m_out->Clear();
}

// The reference survives only when the same voice stays selected, because units read it together
// with the current dictionary. The current voice therefore has to be noted before the switch.
int TdsContext::restart(int voice) {
  reset();
  const int before = m_voices->current();
  const int result = voice_switch(voice);
  if (result == 0 || voice < 0 || m_voices->current() != before) release_ref();
  return result;
}

// ---------------------------------------------------------------------------
// Output.

void TdsContext::put_format(int32_t rate) {
  SycItem item{SYC_C_SIG, TDS_FORMAT_SIZE, 0};
  if (SycTake(m_task, &item) < 0) return;
  // Frame-coded signal is announced like linear, with 2 and 16; the other codings give 1 and 8. A
  // rate of 8000 in mu-law yields 8000, 1, 1, 8, 1, m_format, 1.
  const bool wide = m_format == DICOPHON_LINEAR || m_format == DICOPHON_FRAMES;
  const int32_t words[7] = {rate, wide ? 2 : 1, 1, wide ? 16 : 8, 1, m_format, 1};
  for (int i = 0; i < 7; ++i) kvx::put_le32(SycItemPayload(item) + 4 * i, static_cast<uint32_t>(words[i]));
  SycPut(m_task, &item);
}

int TdsContext::flush(bool final) {
  // A partial flush keeps the previous unit, so that the next one can still join it. A final flush
  // also resets, even when the output failed, and the next unit then starts without a predecessor.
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
  // From here on each path has to pass the item on, release it or store it in m_ref_item.
  SycKeep(m_task, item);
  if (!active()) {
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
    // Sound made at the old rate has to leave before the new format: a change from 8000 to 16000
    // flushes first, then announces 16000. An equal rate announces nothing.
    if (const int status = flush(true); status != 0) {
      SycRelease(m_task, item);
      return status;
    }
    put_format(ref.rate);
  }
  // The old reference is given up only here, so a malformed item leaves it in force.
  release_ref();
  m_ref_item = *item;
  m_ref = ref;
  m_has_ref = true;
  return 0;
}

int TdsContext::unit_in(SycItem* item) {
  SycKeep(m_task, item);
  if (!active()) {
    SycPut(m_task, item);
    return 0;
  }
  UacFacHeader header;
  const uint8_t* payload = SycItemPayload(*item);
  if (!uac_fac_read_header(payload, SycItemSize(*item), &header)) {
    drop_malformed(item);
    return 0;
  }
  // The buffer m_prev points to is still needed for the join, so the other one is filled: the
  // first unit goes to m_units[0], the next to m_units[1], and so on in turn.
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
  const int status = m_dicts->UnitSignal(*m_voices->dicophone(), m_ref, header, unit);
  // A status of -1 drops just this unit: m_prev stays as it is, and the next unit is joined to the
  // one before the dropped one.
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
      // The item goes on before the switch, so that the format announced for the new voice follows
      // it.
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
      // The OR lets a failed last flush show even when the item's own value is 0: 1776 | 0 is
      // 1776. Returning here avoids a second closing item from the test at the end.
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
      // The upper 16 bits of the value are compared, so 20 << 16 is a boundary and 19 << 16 is
      // not. This is worked out before SycPut takes the item.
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
      // Drops pending sound and the previous unit; the voice and the reference stay.
      reset();
      return 1;
    case SYC_INT_RESET: {
      const int result = restart(m_voices->Requested(argument));
      // The request is answered even when the voice was lost, in which case result is 0.
      m_voices->Answer(argument);
      return result;
    }
    default:
      return 0;
  }
}

SycModuleDesc tds_module_desc() { return syc::ModuleRow<TdsContext>(TDS_TEXT); }
