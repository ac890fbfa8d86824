// The module hnm: options, voices, the item loop and interrupts (see
// syc_hnm.h); the playback of unit requests is hnm_play.cpp.
#include "tessara/hnm/syc_hnm.h"

#include <cstring>
#include <new>

#include "base/byteio.h"
#include "global/appl/standard.h"
#include "global/appl/vox.h"

// Runs the synthesis as a filter on a stream of items. Open reads the options, opens the voices
// and selects the standard one; Step then takes one item per call and consumes it, forwards it or
// holds it in a ring while a unit request is pending, so that items keep their place relative to
// the speech. Selecting a voice sets its files, rate, prosody scaling and synthesis state
// together, which is why pending speech is flushed before a voice change. Intr resets or adjusts
// the same state outside the item stream.
#define HNM_WHERE() SycMsgWhere(m_task, HNM_SOURCE, __LINE__)

namespace {

constexpr int32_t kBoundaryUnit = SYC_SGM_GRS;  // SYC_SGM units from 40 are flush points

}  // namespace

bool HnmModule::Open(SycTask* task, int32_t* voices, int argc, char** argv) {
  m_task = task;
  m_engine = task->engine;
  std::string signal;
  std::string dir;
  bool invert = false;
  int index = 0;
  for (int c; (c = SycGetOpt(m_engine, argc, argv, &index)) != 0;) {
    const char* next = index + 1 < argc ? argv[index + 1] : nullptr;
    // Without a following argument this option names no file but still sets the engine to
    // on-demand mode.
    if (c == '@') {
      if (next != nullptr) signal = argv[++index];
      SycEngineSetOnDemand(m_engine);
    } else if (c == 'Q') {
      // A toggle: giving the option twice cancels it.
      invert = !invert;
    } else if ((c == 'S' || c == 's') && next != nullptr) {
      dir = argv[++index];
    }
  }
  // The nothrow form makes a failed allocation of the object return null, which is tested below.
  m_voices.reset(new (std::nothrow) HnmVoices(task, signal, invert));
  if (!m_voices) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Module %s : allocation memoire impossible pour le stockage des voix.\n",
           module_short_name(m_engine, HNM_TEXT));
    return false;
  }
  if (!m_voices->open(voices, dir)) return false;
  // One entry per voice in voice order, because select_voice indexes m_slots by voice number.
  for (int v = 0; v < m_voices->count(); ++v) m_slots.push_back(m_voices->values(v));
  m_ring.reset(item_ring_new(HNM_RING));
  if (!m_ring) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Module %s : allocation memoire impossible pour le stockage des voix.\n",
           m_voices->short_name());
    return false;
  }
  clear();
  if (select_voice(m_voices->standard()) == 0) {
    HNM_WHERE();
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Impossible de parametrer la voix standard #%i.\n", m_voices->standard() + 1);
    return false;
  }
  return true;
}

HnmModule::~HnmModule() {
  // clear releases queued items through the task, so it is skipped when Open has not set one.
  if (m_task != nullptr) clear();
  if (m_voices) m_voices->close();
}

// ---------------------------------------------------------------------------
// Voices.

bool HnmModule::rates_agree() {
  // Needs m_files and m_rate of the new voice, so select_voice sets both first. The table's rate
  // must equal the descriptor's and the output rate: with table and descriptor at 8000 and a voice
  // entry asking for 16000, the second check fails.
  const UsVoiceSlot* s = m_voices->slot(m_voices->current());
  const int analysis = m_files.table.rate();
  const int dictionary = s != nullptr && s->data != nullptr ? s->data->desc.sample_rate : 0;
  if (analysis != dictionary) {
    HNM_WHERE();
    SycMsg(m_engine, SYC_LVL_PERTE,
           "icompatibilite entre la valeur de la frequence d'analyse (%d) lue dans le descripteur et celle lue dans le "
           "fichier .tab (%d)\n",
           dictionary, analysis);
    return false;
  }
  if (analysis != m_rate) {
    HNM_WHERE();
    SycMsg(m_engine, SYC_LVL_PERTE, "icompatibilite entre la frequence d'analyse (%d) et la frequence de synthese (%d)\n",
           analysis, m_rate);
    return false;
  }
  return true;
}

int HnmModule::reset_state() {
  if (hnm_check_rate(m_files.table.rate(), m_rate, &m_state) == 0) return 0;
  HNM_WHERE();
  SycMsg(m_engine, SYC_LVL_PERTE, "icompatibilite entre la frequence d'analyse (%d) et la frequence de synthese (%d)\n",
         m_files.table.rate(), m_rate);
  return HNM_FIN;
}

int HnmModule::select_voice(int voice, bool restoring) {
  // Taken before the selection changes the current voice, for the fallback below.
  const int previous = m_voices->current();
  const UsVoices::Selection chosen = m_voices->select(voice);
  // With no active voice there are no files or rates to set up, so the selection's own result is
  // returned.
  if (!m_voices->active()) return chosen.result;
  const int current = m_voices->current();
  const UsVoiceSlot* s = m_voices->slot(current);
  m_values = m_slots[static_cast<size_t>(current)];
  if (!m_voices->files(current, &m_files)) return 0;
  m_rate = m_values.rate > 0 ? m_values.rate : s->data->desc.sample_rate;
  m_prosody.select(m_values.scaling);
  if (!rates_agree()) {
    // The voice cannot be spoken at its rate: back to the one before.
    if (!restoring && previous >= 0 && previous != current && m_voices->declared(previous)) {
      SycMsg(m_engine, SYC_LVL_INTERVENTION, "on conserve la voix courante, voix #%d (%s)\n", previous + 1,
             vox_name(m_engine, previous));
      // Success here means the earlier voice is back, not that the requested one was taken; a
      // caller that needs to know must ask m_voices->current(), as the reset interrupt does.
      return select_voice(previous, true) != 0 ? 1 : 0;
    }
    return 0;
  }
  return reset_state() == 0 ? (chosen.result != 0 ? 1 : 0) : 0;
}

// With coded output, the voice's table goes out ahead of its packets.
int HnmModule::send_table() {
  const int64_t length = kvx::get_le32(m_files.table.data());
  // The cast loses nothing for a table accepted by table_holds, which limits the length to
  // INT16_MAX.
  SycItem table{SYC_HNM_QUANT_TAB, static_cast<int16_t>(length), 0};
  if (length > m_files.table.size() || SycTake(m_task, &table) < 0 || table.value == 0) {
    HNM_WHERE();
    SycMsg(m_engine, SYC_LVL_PERTE, "SycTake() pour envoi de la table de dequantification HNM impossible.\n");
    SycMsg(m_engine, SYC_LVL_PERTE, "Probleme flush table de dequantification HNM. On se tait!\n");
    return HNM_FIN;
  }
  std::memcpy(SycItemPayload(table), m_files.table.data(), static_cast<size_t>(length));
  SycPut(m_task, &table);
  return 0;
}

int HnmModule::param(int code, int value, bool store) {
  std::vector<HnmNotice> notices;
  std::vector<std::string> trace;
  // A nonzero result means the code was recognised: Step then consumes the item and Intr returns
  // 1. Step passes store as false, Intr as true.
  const int known = m_prosody.param(code, value, store, &notices, &trace);
  if (SycEngineItemTrace(m_engine) > 3)
    for (const std::string& line : trace) SycMsg(m_engine, SYC_LVL_TRACE, "%s", line.c_str());
  for (const HnmNotice& n : notices)
    SycNotifyMaster(m_task, n.code, 0, SYC_MSG_NOTIF, sizeof n.value, &n.value);
  return known;
}

void HnmModule::clear() {
  // The ring is made once the voices opened: an open that failed before
  // has none.
  while (SycItem* queued = m_ring ? item_ring_pop(m_ring.get()) : nullptr) SycRelease(m_task, queued);
  clear_request();
  m_pending_silence = 0;
  // An empty previous unit contributes no frames in hnm_read_frames, so the next phoneme is not
  // joined to speech that was dropped.
  m_previous = HnmUnit{};
}

// ---------------------------------------------------------------------------
// The item loop.

void HnmModule::pass_queued() {
  while (SycItem* queued = item_ring_pop(m_ring.get())) SycPut(m_task, queued);
}

void HnmModule::hold(SycItem* item) {
  if (m_voices->active() && m_request_n > 0) {
    // If the push evicts an item, that item is sent on at once instead of being lost, even though
    // the request is still pending.
    if (SycItem* evicted = item_ring_push(m_ring.get(), *item)) SycPut(m_task, evicted);
    return;
  }
  SycPut(m_task, item);
}

// A control record replaces the one kept; one without payload drops it; a
// record whose counts or curves do not hold is dropped with a message.
void HnmModule::control(SycItem item) {
  if (item.length == 0 || item.value == 0) {
    m_has_control = false;
    m_control = HnmControl{};
    SycRelease(m_task, &item);
    return;
  }
  std::string error;
  // Parsed into a fresh object so that a rejected record leaves the control already in force
  // unchanged.
  HnmControl parsed;
  try {
    if (parsed.parse(SycItemPayload(item), SycItemSize(item), &error)) {
      m_control = std::move(parsed);
      m_has_control = true;
    } else {
      HNM_WHERE();
      SycMsg(m_engine, SYC_LVL_ATTENTION, "SYC_CTRL_HNM ignore : %s\n", error.c_str());
    }
  } catch (const std::bad_alloc&) {
    HNM_WHERE();
    SycMsg(m_engine, SYC_LVL_PERTE,
           "Allocation memoire impossible pour les parametres de controle de la synthese HNM.\n");
    // This path returns early, so it has to release the item itself.
    SycRelease(m_task, &item);
    SycPutFin(m_task, HNM_FIN);
    return;
  }
  SycRelease(m_task, &item);
}

void HnmModule::Step(SycTask* task) {
  SycItem item = SycGet(task);
  // The module's own copy of every payload: requests and phonemes are read,
  // other items may wait in the ring.
  if (item.length != 0) SycKeep(task, &item);
  // Read before the switch; the voice case asks again after select_voice, which can change the
  // answer.
  const bool active = m_voices->active();
  auto finish = [&](int status) {
    if (status != 0) SycPutFin(task, status);
  };
  switch (item.kind) {
    case SYC_NULL:
      SykStarved(task);
      return;
    case SYC_VOX: {
      // Pending speech is finished with the old voice's files before the voice item goes out and
      // the new voice is selected. The table of a voice with coded output follows, ahead of its
      // packets.
      const int flushed = flush(item);
      SycPut(task, &item);
      finish(flushed);
      if (select_voice(SycItemValue(item)) == 0) {
        HNM_WHERE();
        SycMsg(m_engine, SYC_LVL_PERTE, "Perte complete de voix. On se tait!\n");
        SycPutFin(task, HNM_FIN);
        return;
      }
      if (m_voices->active() && m_values.coding == SYC_VOX_SIGNAL_HNM) finish(send_table());
      return;
    }
    case SYC_PHO:
      finish(take_phoneme(item));
      return;
    case SYC_SIL:
      if (!active) {
        SycPut(task, &item);
      } else {
        // With an active voice the silence is left to flush; Step neither forwards nor releases
        // it.
        finish(flush(item));
      }
      SykFlushed(task);
      return;
    case SYC_C_UAC:
      // The pending request is flushed before the expected kind changes.
      finish(flush(item));
      m_expected = SycItemValue(item);
      SycRelease(task, &item);
      return;
    case SYC_SGM:
      // The unit is in the upper 16 bits: a value of 40 x 65536 + 3 gives unit 40, a flush point.
      // Lower units leave the switch and go to hold.
      if (((static_cast<uint32_t>(SycItemValue(item)) >> 16) & 0xFFFF) < kBoundaryUnit) break;
      [[fallthrough]];
    case SYC_FLUSH:
    case SYC_NIP: {
      const int flushed = flush(item);
      SycPut(task, &item);
      finish(flushed);
      SykFlushed(task);
      return;
    }
    case SYC_PARAM:
      if (item.length == 0) {
        const auto word = static_cast<uint32_t>(SycItemValue(item));
        // The code is the upper half of the word and the value the sign-extended lower half:
        // 0x0005FFFE is code 5, value -2. A recognised code ends here, which leaks nothing as the
        // item has no payload; others go on to hold.
        if (param(static_cast<int>(word >> 16), static_cast<int16_t>(word & 0xFFFF), false) != 0) return;
      }
      break;
    case SYC_FIN:
      // The flush status and the incoming one are combined, so the end item reports a failure from
      // either: 1712 with an incoming 0 gives 1712.
      SycPutFin(task, flush(item) | SycItemValue(item));
      return;
    case SYC_UAC_ID:
    case SYC_UAC_ID2: {
      if (!active) break;
      // A request of the expected kind is stored by the flush; another is dropped.
      const bool request = is_request(item);
      const int flushed = flush(item);
      if (!request) SycRelease(task, &item);
      finish(flushed);
      return;
    }
    case SYC_CTRL_HNM:
      control(item);
      return;
    default:
      break;
  }
  // Everything that left the switch waits behind a pending request, or is forwarded at once when
  // there is none.
  hold(&item);
}

int HnmModule::Intr(SycTask*, int code, void* argument) {
  if (SycEngineItemTrace(m_engine) > 7) {
    HNM_WHERE();
    SycMsg(m_engine, SYC_LVL_TRACE, "Interruption requete %s\n",
           code == SYC_INT_RESET   ? "SYC_INT_RESET"
           : code == SYC_INT_CLEAR ? "SYC_INT_CLEAR"
           : code == SYC_INT_PARAM ? "SYC_INT_PARAM"
                                   : "non traitee");
  }
  switch (code) {
    case SYC_INT_PARAM: {
      auto* words = static_cast<int16_t*>(argument);
      if (words == nullptr) return 0;
      if (param(words[0], words[1], true) != 0) return 1;
      // An unrecognised code is reported by clearing both words as well as returning 0.
      words[0] = words[1] = 0;
      return 0;
    }
    case SYC_INT_CLEAR:
      clear();
      return 1;
    case SYC_INT_RESET: {
      auto* word = static_cast<int32_t*>(argument);
      // User settings, the control record and queued items are cleared before the voice is chosen,
      // so the selection starts without leftovers. A null or negative argument selects the
      // standard voice.
      m_prosody.reset_user();
      m_control = HnmControl{};
      m_has_control = false;
      clear();
      const int result = select_voice(word != nullptr && *word >= 0 ? *word : m_voices->standard());
      // Reports the voice actually in force, which can differ from the one asked for when
      // select_voice fell back.
      if (word != nullptr) *word = m_voices->current();
      return result;
    }
    default:
      return 0;
  }
}

SycModuleDesc hnm_module_desc() { return syc::ModuleRow<HnmModule>(HNM_TEXT); }
