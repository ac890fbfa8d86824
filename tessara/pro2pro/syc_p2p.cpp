/*
 * Takes one item per Step and either adds it to what the chunker is gathering or, at a flush
 * point, has the chunker emit its contents before the item itself is dealt with. While no voice is
 * active, ordinary items are passed on unchanged. Opening, a SYC_VOX item and a reset all choose
 * the voice through the same method, which rebuilds the rule environment and hands the chunker a
 * new set of pointers. Open has to succeed before Step or Intr runs, since both use the objects it
 * creates.
 */
#include "tessara/pro2pro/syc_p2p.h"

#include <new>

#include "global/appl/dicophon.h"
#include "global/appl/standard.h"
#include "global/syc/sycdata.h"
#include "tessara/pro2pro/p2p_helper.h"

#define P2P_WHERE() SycMsgWhere(m_task, P2P_SOURCE_SYC_P2P, __LINE__)

namespace {

constexpr int kFlushUnit = SYC_SGM_GRS;  // SYC_SGM units from 40 are flush points

}  // namespace

bool P2pModule::Open(SycTask* task, int32_t* voices, int argc, char** argv) {
  m_task = task;
  m_engine = task->engine;
  const std::string s_dir = us_option_dir(m_engine, argc, argv);
  m_voices.reset(new (std::nothrow) UsVoices(task, P2P_TEXT, P2P_SOURCE_SYC_P2P));
  m_chunker.reset(new (std::nothrow) P2pChunker(task));
  if (!m_voices || !m_chunker) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Module %s : allocation memoire impossible pour le stockage des voix.\n",
           module_short_name(m_engine, P2P_TEXT));
    return false;
  }
  if (!m_voices->open(voices, s_dir)) return false;
  select_voice(m_voices->standard());
  m_chunker->init_pause_phones(m_voices->phones(m_voices->standard()));
  m_chunker->clear();
  return true;
}

P2pModule::~P2pModule() {
  // The chunker was given phone tables that belong to m_voices, so it goes before the voices are
  // closed. m_voices is null when Open did not get as far as creating it.
  m_chunker.reset();
  if (m_voices) m_voices->close();
}

// The voice switch: a new current voice is announced with its SYC_VOX and
// gives the chunks its phone table, rules and layers.
int P2pModule::select_voice(int voice) {
  const UsVoices::Selection chosen = m_voices->select(voice);
  P2pVoice v;
  // The chunker was last given a raw pointer to this environment, so no chunker call may come
  // between here and set_voice below.
  m_rules.reset();
  if (m_voices->active()) {
    const int current = m_voices->current();
    v.phones = m_voices->phones(current);
    const RuleBase* base = m_voices->rules(current);
    const UsVoiceSlot* slot = m_voices->slot(current);
    v.multi_layer = slot != nullptr && slot->data != nullptr && slot->data->unit_type() == DICOPHON_POLYPHONE;
    if (v.phones != nullptr && base != nullptr) {
      m_rules.reset(new (std::nothrow)
                        RuleEnv(m_engine, m_task, RuleSegment(SycStaticDataBase(m_engine, SYC_STAD_EXEC)), base, v.phones));
      v.rules = m_rules.get();
    }
    if (chosen.changed) m_announcer.put(m_task, {SycItemMake(SYC_VOX, current)});
  }
  m_chunker->set_voice(v);
  return chosen.result;
}

void P2pModule::collect(SycItem item) {
  if (item.length != 0) SycKeep(m_task, &item);
  // A full input list is flushed first, so that nothing is dropped.
  if (m_chunker->input_full()) m_chunker->flush();
  m_chunker->collect(item);
}

void P2pModule::handle_flush_point(SycItem item) {
  if (item.length != 0) SycKeep(m_task, &item);
  // A flush that returns 0 ends the handling: the item is released instead of forwarded, and a
  // SYC_VOX then leaves the voice as it was.
  if (m_chunker->flush() == 0) {
    SycRelease(m_task, &item);
    return;
  }
  switch (item.kind) {
    case SYC_FIN:
      SycPutFin(m_task, SycItemValue(item));
      return;
    case SYC_FLUSH:
    case SYC_NIP:
      SycPut(m_task, &item);
      SykFlushed(m_task);
      return;
    case SYC_VOX:
      SycPut(m_task, &item);
      // The old voice's chunks and the SYC_VOX item are already out, so the new tables apply only
      // to what is collected from here on.
      if (select_voice(SycItemValue(item)) == 0) {
        P2P_WHERE();
        SycMsg(m_engine, SYC_LVL_PERTE, "Perte complete de voix. On se tait !\n");
        SycPutFin(m_task, P2P_FIN);
      }
      return;
    default:  // a group mark
      SycPut(m_task, &item);
      return;
  }
}

void P2pModule::Step(SycTask* task) {
  m_announcer.flush(task);
  SycItem item = SycGet(task);
  switch (item.kind) {
    case SYC_NULL:
      SykStarved(task);
      return;
    case SYC_VOX:
    case SYC_FLUSH:
    case SYC_NIP:
    case SYC_FIN:
      return handle_flush_point(item);
    default:
      break;
  }
  // Voice changes were dispatched above, so a SYC_VOX can still bring a voice back while
  // everything else passes through.
  if (!m_voices->active()) {
    if (item.length != 0) SycKeep(task, &item);
    SycPut(task, &item);
    return;
  }
  // The unit sits in the high half of the value: 40 << 16 gives unit 40 and flushes, 39 << 16 is
  // collected.
  if (item.kind == SYC_SGM && p2p_sgm_unit(item) >= kFlushUnit) return handle_flush_point(item);
  collect(item);
}

int P2pModule::Intr(SycTask*, int code, void* argument) {
  if (SycEngineItemTrace(m_engine) > 7) {
    P2P_WHERE();
    SycMsg(m_engine, SYC_LVL_TRACE, "Interruption requete %s\n",
           code == SYC_INT_RESET ? "SYC_INT_RESET" : code == SYC_INT_CLEAR ? "SYC_INT_CLEAR" : "non traitee");
  }
  if (code == SYC_INT_CLEAR) {
    m_chunker->clear();
    return 1;
  }
  if (code != SYC_INT_RESET) return 0;
  m_chunker->clear();
  auto* word = static_cast<int32_t*>(argument);
  // A null argument or a negative number selects the standard voice. The caller's word then
  // receives the voice really in force, which may differ from the one asked for.
  const int result = select_voice(word != nullptr && *word >= 0 ? *word : m_voices->standard());
  if (word != nullptr) *word = m_voices->current();
  return result;
}

SycModuleDesc pro2pro_module_desc() { return syc::ModuleRow<P2pModule>(P2P_TEXT); }
