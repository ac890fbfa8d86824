#include "zezizo1/app/syc_app.h"

#include <new>

#include "global/appl/standard.h"
#include "global/appl/vox.h"
#include "zezizo1/app/choix.h"

#define APP_WHERE(task) SycMsgWhere((task), APP_SOURCE_SYC_APP, __LINE__)

namespace {

// SYC_SGM marks of this unit and above end a chunk.
constexpr int32_t kBoundaryUnit = SYC_SGM_GRS;

}  // namespace

bool AppMatcher::Open(SycTask* task, int32_t* voices, int, char**) {
  m_task = task;
  m_engine = task->engine;
  m_voices.reset(new (std::nothrow) AppVoiceTable(m_engine, task));
  if (!m_voices) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Module %s : allocation memoire impossible pour le stockage des voix.\n",
           module_short_name(m_engine, APPR_TEXT));
    return false;
  }
  if (!m_voices->open(voices)) return false;
  for (int i = 0; i < m_voices->count(); ++i) {
    if (voices[i] == 1) m_standard = i;
    m_usable.push_back(voices[i] != 0);
  }
  if (m_standard < 0) m_standard = vox_index(m_engine, nullptr);
  m_port.reset(new (std::nothrow) TaskItemPort(task));
  if (m_port) m_chunker.reset(new (std::nothrow) AppChunker(*m_port, m_engine, task));
  if (!m_chunker) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Impossible de parametrer la voix standard #%i. MALLOC IMPOSSIBLE \n",
           m_standard + 1);
    return false;
  }
  if (select_voice(m_standard) == 0) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Impossible de parametrer la voix standard #%i.\n", m_standard + 1);
    return false;
  }
  return true;
}

AppMatcher::~AppMatcher() {
  if (m_voices && m_current >= 0 && m_current < m_voices->count()) m_voices->release(m_current, false);
  m_current = -1;
  m_chunker.reset();
  m_voices.reset();
}

bool AppMatcher::usable(int voice) const {
  return voice >= 0 && voice < static_cast<int>(m_usable.size()) && m_usable[static_cast<size_t>(voice)];
}

// ---------------------------------------------------------------------------
// Voices.

// Loads a candidate of the fallback chain (a voice the channel may not use
// has nothing to load) and reports whether it was kept.
bool AppMatcher::try_voice(int voice, const char* kept, const char* lost, int level) {
  const bool ok = !usable(voice) ? voice >= 0 && voice < m_voices->count() : m_voices->load(voice, false) != 0;
  SycMsg(m_engine, ok ? SYC_LVL_INTERVENTION : level, ok ? kept : lost, voice + 1, vox_name(m_engine, voice));
  return ok;
}

// The voice kept after a voice could not be loaded: the previous current
// voice, the channel's standard voice, the engine's default voice; -1 when
// none of them can be loaded.
int AppMatcher::fallback(int previous) {
  if (previous >= 0 && try_voice(previous, "on conserve la voix courante, voix #%d (%s)\n",
                                 "impossible de retrouver la voix courante, voix #%d (%s)\n", SYC_LVL_INTERVENTION))
    return previous;
  if (try_voice(m_standard, "retour a la voix standard du canal, voix #%d (%s)\n",
                "impossible de retrouver la voix standard du canal, voix #%d (%s)\n", SYC_LVL_INTERVENTION))
    return m_standard;
  const int base = vox_index(m_engine, nullptr);
  if (try_voice(base, "retour a la voix de base du processus, voix #%d (%s)\n",
                "impossible de retrouver la voix de base du processus, voix #%d (%s)\n", SYC_LVL_PERTE))
    return base;
  return -1;
}

void AppMatcher::announce(int voice) {
  // At open the task's output line may not be open yet (an OUT channel
  // without modules is opened with the pipeline): the announcement then
  // waits for the first step, before any item is read.
  if (m_task->out_state == -1) {
    m_announce = voice;
    return;
  }
  m_announce = -1;
  const AppVoice* v = m_voices->voice(voice);
  SycItem vox = SycItemMake(SYC_VOX, voice);
  SycPut(m_task, &vox);
  SycItem uac = SycItemMake(SYC_C_UAC, v->dict->coding == DICOPHON_HNM ? APP_UAC_HNM : APP_UAC_DIPHONES);
  SycPut(m_task, &uac);
}

int AppMatcher::select_voice(int voice) {
  const int previous = m_current;
  if (previous >= 0) {
    if (voice == previous) return 1;
    if (previous < m_voices->count()) m_voices->release(previous, false);
  }
  if (!usable(voice)) {
    m_current = voice;
    m_active = false;
    m_chunker->set_voice(nullptr);
    return 1;
  }
  int chosen = voice;
  if (m_voices->load(voice, false) == 0) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "impossible d'utiliser la voix #%d (%s)\n", voice + 1,
           vox_name(m_engine, voice));
    chosen = fallback(previous);
    if (chosen < 0) {
      m_current = -1;
      m_active = false;
      m_chunker->set_voice(nullptr);
      return 0;
    }
  }
  if (!usable(chosen)) {
    m_current = chosen;
    m_active = false;
    m_chunker->set_voice(nullptr);
    return 0;
  }
  if (chosen == previous) return 1;
  announce(chosen);
  m_current = chosen;
  m_active = true;
  m_chunker->set_voice(m_voices->chunk_voice(chosen));
  return 1;
}

// ---------------------------------------------------------------------------
// The item loop.

// Takes an item's payload over (an item read from a stream holds it in the
// stream until then); a pending item's payload is already kept.
void AppMatcher::keep(SycItem* item, bool pending) {
  if (!pending && item->length != 0 && item->value == 0) SycKeep(m_task, item);
}

// Ends the chunk being gathered: closing silence, processing and the first
// step of writing out. When the output is not written out in this step the
// item waits as the pending item.
AppMatcher::End AppMatcher::end_chunk(SycItem* item, bool pending) {
  if (!m_active || !m_chunker->holds_chunk()) return End::Done;
  int result = m_chunker->add_silence();
  if (result == 0) result = m_chunker->process();
  if (result != 0) {
    SycPutFin(m_task, result);
    return End::Failed;
  }
  if (m_chunker->write_out()) return End::Done;
  keep(item, pending);
  m_chunker->set_pending(*item);
  return End::Waiting;
}

// SYC_LANG and SYC_C_PHO: the input's codes against the current rule base.
void AppMatcher::check_codes(SycItem* item) {
  const RuleBase* rules = m_voices->rule_base(m_current);
  const int32_t expected = rules == nullptr ? -1 : (item->kind == SYC_LANG ? rules->language : rules->phone_code);
  if (rules == nullptr || item->length != 0 || SycItemValue(*item) != expected) {
    APP_WHERE(m_task);
    SycMsg(m_engine, SYC_LVL_ATTENTION,
           "resultats bizarres attendus: incompatibilite entre les codes phonetiques de l'entree et des regles.\n");
  }
  if (item->length != 0) SycRelease(m_task, item);
}

void AppMatcher::append(SycItem item) {
  int result = 0;
  if (item.kind == SYC_PHO && !m_chunker->holds_chunk()) result = m_chunker->add_silence();
  if (result == 0) result = m_chunker->append(item);
  if (result != 0) SycPutFin(m_task, result);
}

void AppMatcher::handle(SycItem item, bool pending) {
  switch (item.kind) {
    case SYC_NULL:
      SykStarved(m_task);
      return;
    case SYC_LANG:
    case SYC_C_PHO:
      check_codes(&item);
      return;
    case SYC_VOX:
      if (end_chunk(&item, pending) != End::Done) return;
      SycPut(m_task, &item);
      if (select_voice(SycItemValue(item)) == 0) {
        APP_WHERE(m_task);
        SycMsg(m_engine, SYC_LVL_PERTE, "perte complete de voix. on se tait!\n");
        SycPutFin(m_task, APP_FAILURE);
      }
      return;
    case SYC_PHO:
      keep(&item, pending);
      if (m_active) {
        append(item);
      } else {
        SycPut(m_task, &item);
      }
      return;
    case SYC_SIL:
      if (end_chunk(&item, pending) != End::Done) return;
      SycPut(m_task, &item);
      return;
    case SYC_FLUSH:
    case SYC_NIP:
      if (end_chunk(&item, pending) != End::Done) return;
      SycPut(m_task, &item);
      SykFlushed(m_task);
      return;
    case SYC_FIN:
      if (end_chunk(&item, pending) != End::Done) return;
      SycPutFin(m_task, SycItemValue(item));
      return;
    case SYC_SGM:
      if (item.length == 0 && (SycItemValue(item) >> 16) >= kBoundaryUnit &&
          end_chunk(&item, pending) != End::Done)
        return;
      break;
    default:
      break;
  }
  keep(&item, pending);
  if (m_active && m_chunker->holds_chunk()) {
    append(item);
  } else {
    SycPut(m_task, &item);
  }
}

void AppMatcher::Step(SycTask* task) {
  if (m_announce >= 0) announce(m_announce);
  if (m_chunker->output_pending() && !m_chunker->write_out()) return;
  const bool pending = m_chunker->has_pending();
  handle(pending ? m_chunker->take_pending() : SycGet(task), pending);
}

int AppMatcher::Intr(SycTask*, int code, void* argument) {
  if (SycEngineItemTrace(m_engine) > 7)
    SycMsg(m_engine, SYC_LVL_TRACE, "Interruption requete %s\n",
           code == SYC_INT_RESET ? "SYC_INT_RESET" : code == SYC_INT_CLEAR ? "SYC_INT_CLEAR" : "non traitee");
  if (code != SYC_INT_CLEAR && code != SYC_INT_RESET) return 0;
  m_chunker->clear();
  m_chunker->set_output_pending();
  if (code == SYC_INT_CLEAR) return 1;
  auto* word = static_cast<int32_t*>(argument);
  const int result = select_voice(word != nullptr && *word >= 0 ? *word : m_standard);
  if (word != nullptr) *word = m_current;
  return result;
}

SycModuleDesc appr_module_desc() { return syc::ModuleRow<AppMatcher>(APPR_TEXT); }
