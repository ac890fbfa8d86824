// The regulator module rgl (see syc_rgl.h): open, the item loop, parameter
// changes, voice switches, interrupts and close.
#include "zezizo1/rgl/syc_rgl.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "global/appl/standard.h"
#include "global/appl/vox.h"
#include "zezizo1/rgl/qfixed.h"

namespace {

// Runs the regulator as a module: Open builds the dictionaries, the voices and one model per
// voice, Step takes one item at a time, and Intr changes settings or restarts between items.
// dispatch sends phonemes to phoneme_in, and passes units, pauses, boundaries and voice changes
// through uac_step before putting them on. Other items go straight out, or wait in m_held while
// units are pending in m_uac. The pitch and duration transform lives in m_adjust, which
// voice_switch reloads from the models and param modifies. A non-zero status from a step goes out
// through SycPutFin.
constexpr int32_t kUacDiphones = 3;
constexpr int kBoundaryUnits = 40;  // SYC_SGM units from phrase-group boundaries up

double real(int32_t q11) { return q11 / 2048.0; }

}  // namespace

// ---------------------------------------------------------------------------
// Open and close.

bool RglRegulator::read_options(int argc, char** argv) {
  int index = 0;
  for (int c; (c = SycGetOpt(m_engine, argc, argv, &index)) != 0;) {
    // next is null on the last argument; '@' then leaves the signal option as it was but still
    // calls SycEngineSetOnDemand.
    const char* next = index + 1 < argc ? argv[index + 1] : nullptr;
    switch (c) {
      case '@':
        if (next != nullptr) m_options.signal = next;
        SycEngineSetOnDemand(m_engine);
        break;
      case 'C':
        m_options.split = diphone_split_option(next);
        break;
      case 'H':
        m_options.no_voice_data = true;
        break;
      case 'Q':
        m_options.no_prosody = true;
        break;
      default:
        break;
    }
  }
  return true;
}

bool RglRegulator::Open(SycTask* task, int32_t* voices, int argc, char** argv) {
  m_task = task;
  m_engine = task->engine;
  m_name = module_short_name(m_engine, RGL_TEXT);
  // Options come first because the dictionaries and voices below are constructed from them.
  read_options(argc, argv);
  m_unit_a.reset(new (std::nothrow) RglUnit);
  m_unit_b.reset(new (std::nothrow) RglUnit);
  m_dicts.reset(new (std::nothrow) RglDictionaries(m_engine, task, m_name.c_str(), m_options.split, m_options.signal));
  if (m_dicts != nullptr)
    m_voices.reset(new (std::nothrow)
                       DiphoneVoices(task, m_name, RGL_SOURCE_SYC_RGL, m_options.no_voice_data, m_dicts.get()));
  m_held = item_ring_new(RGL_HELD_ITEMS);
  // The allocations do not throw, so one test here covers them all; missing dictionaries show up
  // as a null m_voices. A false return leaves members partly set, which is why the destructor
  // tests its pointers.
  if (m_unit_a == nullptr || m_unit_b == nullptr || m_voices == nullptr || m_held == nullptr) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Module %s : allocation memoire impossible pour le stockage des voix.\n",
           m_name.c_str());
    return false;
  }
  // Sized before the voices are opened, since the callback stores each model at its voice number.
  m_models.resize(static_cast<size_t>(std::max(0, SycEngineVoiceCount(m_engine))));
  const bool opened = m_voices->Open(voices, [this](int i, const SycVoice& v, const RglDictNumbers& numbers) {
    m_models[static_cast<size_t>(i)] =
        rgl_voice_model({v.pitch[0], v.pitch[1], v.pitch[2], v.speed[0], v.speed[1]}, numbers);
  });
  if (!opened) return false;
  if (restart(m_options.no_voice_data ? -1 : m_voices->standard()) == 0) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Impossible de parametrer la voix standard #%i.\n",
           m_voices->standard() + 1);
    return false;
  }
  // Set after restart because voice_switch clears it when it takes a voice.
  m_ref_pending = true;
  return true;
}

RglRegulator::~RglRegulator() {
  // reset writes into both units, so it runs only when both exist. It also releases the held
  // items, which must happen before the ring is freed.
  if (m_unit_a != nullptr && m_unit_b != nullptr) reset();
  if (m_voices != nullptr) m_voices->Release();
  if (m_dicts != nullptr) m_dicts->UnloadAll();
  item_ring_free(m_held);
}

// ---------------------------------------------------------------------------
// Voices.

void RglRegulator::apply_settings() {
  // The call with 0 restores the voice's own factors, and the user factor is then multiplied in;
  // without it, repeated calls would compound. A model factor of 1024 with a user factor of 4096
  // gives 2048. A user factor of 2048 is neutral and skipped.
  rgl_duration_apply(&m_adjust, 0);
  if (m_user.duration != 2048) rgl_duration_apply(&m_adjust, m_user.duration);
  rgl_pitch_apply(&m_adjust, 0);
  if (m_user.pitch != 2048) rgl_pitch_apply(&m_adjust, m_user.pitch);
}

// Only a newly taken voice goes past the switch. kSame and kNone succeed without touching the
// transform or sending anything, and 0 is returned only for a lost voice.
int RglRegulator::voice_switch(int voice) {
  switch (m_voices->Select(voice)) {
    case DiphoneVoices::Selected::kSame:
    case DiphoneVoices::Selected::kNone:
      return 1;
    case DiphoneVoices::Selected::kLost:
      return 0;
    case DiphoneVoices::Selected::kTaken:
      break;
  }
  SycItem announce = SycItemMake(SYC_C_UAC, kUacDiphones);
  SycPut(m_task, &announce);
  put_ref(m_options.split <= 0 ? UAC_REF_OFFSET : UAC_REF_PART);
  m_ref_pending = false;
  // The model has to be replaced before apply_settings, which reloads the factors from it.
  m_adjust.model = m_models[static_cast<size_t>(m_voices->current())];
  apply_settings();
  return 1;
}

// Drops pending work without sending it: held items are released, not put, and both units become
// empty. The voice, the transform and the user factors stay, so restart handles those itself.
void RglRegulator::reset() {
  while (SycItem* held = item_ring_pop(m_held)) SycRelease(m_task, held);
  m_phonemes[0].converted = 0;
  m_uac.n = 0;
  m_pending_silence = 0;
  m_buffered = 0;
  rgl_unit_empty(m_unit_a.get());
  rgl_unit_empty(m_unit_b.get());
  m_left = m_unit_a.get();
  m_right = m_unit_b.get();
}

int RglRegulator::restart(int voice) {
  reset();
  m_adjust.settings_on = 1;
  m_user = RglUserFactors{2048, 2048};
  // Read before voice_switch, which may change the current voice and would make the comparison
  // meaningless.
  const bool stayed = m_voices->current() == voice;
  const int result = voice_switch(voice);
  // The same voice kept: its own settings come back all the same.
  if (stayed && active()) apply_settings();
  return result;
}

// ---------------------------------------------------------------------------
// Parameters.

void RglRegulator::trace_settings(int code, int v) {
  if (SycEngineItemTrace(m_engine) <= 3) return;
  SycMsgWhere(m_task, RGL_SOURCE_SYC_RGL, __LINE__);
  switch (code) {
    case MOD_PITCH: SycMsg(m_engine, SYC_LVL_TRACE, "pitch modifie %d \n", v); break;
    case MOD_DUREE: SycMsg(m_engine, SYC_LVL_TRACE, "duree modifiee %d \n", v); break;
    case NO_MOD_IN_REG:
      SycMsg(m_engine, SYC_LVL_TRACE,
             "SAP_NO_MOD_IN_REG: a partir de maintenant, le regulateur ne traite plus les modifs de pitch et de "
             "duree du vox.dsc\n");
      break;
    case SET_DUREE: SycMsg(m_engine, SYC_LVL_TRACE, "set duree %d \n", v); break;
    case SET_VITESSE: SycMsg(m_engine, SYC_LVL_TRACE, "set vitesse %d \n", v); break;
    default: SycMsg(m_engine, SYC_LVL_TRACE, "set pitch %d \n", v); break;
  }
  const RglPitchMap& p = m_adjust.pitch;
  if (p.threshold < 0) {
    SycMsg(m_engine, SYC_LVL_TRACE, "\n\tPitch= F0\n");
  } else if (p.threshold == 0) {
    SycMsg(m_engine, SYC_LVL_TRACE, "\n\tPitch= %.3G*F0 + %.3G\n", real(p.slope[0]), real(p.offset[0]));
  } else {
    // Slot 1 is printed first since it applies at or below the threshold, and slot 0 applies above
    // it.
    SycMsg(m_engine, SYC_LVL_TRACE, "\n\tPitch= %.3G*F0 + %.3G > %d Hz < %.3G*F0 + %.3G\n", real(p.slope[1]),
           real(p.offset[1]), p.threshold, real(p.slope[0]), real(p.offset[0]));
  }
  SycMsg(m_engine, SYC_LVL_TRACE, "Duree Phoneme= %.3G*d\n", real(m_adjust.phoneme_factor));
  SycMsg(m_engine, SYC_LVL_TRACE, "Duree Silence= %.3G*d\n", real(m_adjust.silence_factor));
}

// Returns 1 when the code was one of the regulator's and 0 otherwise, so that the caller can treat
// an unknown code its own way. The trace comes after the change and shows the transform now in
// force.
int RglRegulator::param(int code, int v, bool persist) {
  RglNotice notices[RGL_MAX_NOTICES];
  const int count = rgl_param_change(&m_adjust, &m_user, code, v, persist, notices);
  if (count == 0) return 0;
  trace_settings(code, v);
  for (int i = 0; i < count; ++i)
    SycNotifyMaster(m_task, notices[i].code, 0, SYC_MSG_NOTIF, sizeof notices[i].value, &notices[i].value);
  return 1;
}

// ---------------------------------------------------------------------------
// The item loop.

void RglRegulator::pass(SycItem* item) {
  if (item->length != 0) SycKeep(m_task, item);
  // While units are pending the item waits, so that it does not overtake them. If the push evicts
  // an item from the ring, that one is put at once instead of being lost.
  if (active() && m_uac.n > 0) {
    if (SycItem* evicted = item_ring_push(m_held, *item)) SycPut(m_task, evicted);
    return;
  }
  SycPut(m_task, item);
}

// The sending counterpart of reset, which empties the same ring by releasing its items.
void RglRegulator::flush_held() {
  while (SycItem* held = item_ring_pop(m_held)) SycPut(m_task, held);
}

// Unit items may come from a client: a payload that cannot hold what it
// announces is reported and dropped.
bool RglRegulator::well_formed(const SycItem& item) {
  // Without an active voice everything passes. Otherwise only SYC_UAC_ID payloads are decoded; a
  // pause is accepted as it is.
  if (!active()) return true;
  UacId uac;
  const bool ok = item.kind != SYC_UAC_ID || uac_id_read(SycItemPayload(item), SycItemSize(item), &uac);
  if (!ok) {
    SycMsgWhere(m_task, RGL_SOURCE_SYC_RGL, __LINE__);
    SycMsg(m_engine, SYC_LVL_ATTENTION, "item mal forme ignore: %s\n", item_to_text(m_engine, item, 1, 0));
  }
  return ok;
}

// A case that breaks hands its status to the test at the end, which sends an end item when it is
// not 0; a case that returns has finished by itself.
void RglRegulator::dispatch(SycItem item) {
  int status = 0;
  switch (item.kind) {
    case SYC_NULL:
      SykStarved(m_task);
      return;
    case SYC_VOX:
      // Pending units are dealt with under the old voice first. The item is then put before
      // voice_switch, so it precedes the announcement and reference sent for the new voice.
      if ((status = uac_step(&item)) != 0) break;
      SycPut(m_task, &item);
      if (voice_switch(SycItemValue(item)) == 0) {
        SycMsgWhere(m_task, RGL_SOURCE_SYC_RGL, __LINE__);
        SycMsg(m_engine, SYC_LVL_PERTE, "perte complete de voix. on se tait!\n");
        status = RGL_FIN_LOST;
      }
      break;
    case SYC_PHO:
      status = phoneme_in(&item);
      break;
    case SYC_SIL:
    case SYC_UAC_ID:
      // Kept before the check, and released again if the item turns out to be malformed.
      if (item.length != 0) SycKeep(m_task, &item);
      if (!well_formed(item)) {
        SycRelease(m_task, &item);
        return;
      }
      if ((status = uac_step(&item)) != 0) break;
      // uac_step receives the item by address and may leave it as SYC_NOP, in which case there is
      // nothing to put.
      if (item.kind != SYC_NOP) SycPut(m_task, &item);
      if (item.kind == SYC_SIL) SykFlushed(m_task);
      break;
    case SYC_C_UAC:
      // A matching code is consumed here and not forwarded; voice_switch sends the regulator's own
      // announcement.
      if (SycItemValue(item) != kUacDiphones) {
        SycMsgWhere(m_task, RGL_SOURCE_SYC_RGL, __LINE__);
        SycMsg(m_engine, SYC_LVL_PERTE, "Code d'UAC incorrect: desaccord Apparieur-Regulateur.\n");
        status = RGL_FIN_LOST;
      }
      break;
    case SYC_SGM:
      // The unit is in the upper 16 bits: 0x00270000 is 39 and merely passes, while 0x00280000 is
      // 40 and is handled like a flush.
      if ((SycItemValue(item) >> 16) < kBoundaryUnits) {
        pass(&item);
        return;
      }
      [[fallthrough]];
    case SYC_FLUSH:
    case SYC_NIP:
      if ((status = uac_step(&item)) != 0) break;
      SycPut(m_task, &item);
      SykFlushed(m_task);
      break;
    case SYC_PARAM:
      // The upper half is the code and the lower half a signed value, so 0x0005FFFF means code 5
      // with value -1. Items with a payload, or with a code that param does not know, are passed
      // on.
      if (item.length == 0 &&
          param(SycItemValue(item) >> 16, static_cast<int16_t>(SycItemValue(item) & 0xFFFF), false) != 0)
        return;
      pass(&item);
      return;
    case SYC_FIN:
      // Pending units are handled before the end goes out, and their status is merged into the
      // item's own value.
      SycPutFin(m_task, uac_step(&item) | SycItemValue(item));
      return;
    default:
      pass(&item);
      return;
  }
  if (status != 0) SycPutFin(m_task, status);
}

// Uses the task stored by Open, not the argument, so Open must have run.
void RglRegulator::Step(SycTask*) { dispatch(SycGet(m_task)); }

// ---------------------------------------------------------------------------
// Interrupts.

int RglRegulator::Intr(SycTask*, int code, void* argument) {
  if (SycEngineItemTrace(m_engine) > 7)
    SycMsg(m_engine, SYC_LVL_TRACE, "Interruption requete %s\n",
           code == SYC_INT_RESET   ? "SYC_INT_RESET"
           : code == SYC_INT_CLEAR ? "SYC_INT_CLEAR"
           : code == SYC_INT_PARAM ? "SYC_INT_PARAM"
                                   : "non traitee");
  switch (code) {
    case SYC_INT_PARAM: {
      if (argument == nullptr) return 0;
      int16_t words[2];
      // Copied because argument is an untyped pointer that need not be aligned for int16_t; the
      // first word is the code, the second the value.
      std::memcpy(words, argument, sizeof words);
      if (param(words[0], words[1], true) != 0) return 1;
      // An unknown code is answered by zeroing the caller's two words as well as by returning 0.
      std::memset(argument, 0, sizeof words);
      return 0;
    }
    case SYC_INT_CLEAR:
      reset();
      return 1;
    case SYC_INT_RESET: {
      // Unlike SYC_INT_CLEAR, this also discards the user factors and may change the voice. Answer
      // is called after the switch, whether or not it succeeded.
      const int result = restart(m_voices->Requested(argument));
      m_voices->Answer(argument);
      return result;
    }
    default:
      return 0;
  }
}

SycModuleDesc rgl_module_desc() { return syc::ModuleRow<RglRegulator>(RGL_TEXT); }
