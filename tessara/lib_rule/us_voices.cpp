// Voices of the unit-selection modules: records, rule files, loads,
// releases and the fallback chain.
#include "tessara/lib_rule/us_voices.h"

#include <cstring>
#include <new>

#include "base/paths.h"
#include "global/appl/resource.h"
#include "global/appl/standard.h"
#include "global/appl/vox.h"
#include "tessara/lib_rule/load_rgl.h"

namespace {

// "/v/fr/a.dsc" gives "/v/fr"; a name without a slash gives an empty string.
std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The folder of the resource key Syc.Synthe.V2.DescDir, else
// Syc.Synthe.DescDir; empty when neither is set.
std::string resource_desc_dir(SycProcess* engine) {
  const char* dir = rsrc_get(engine, nullptr, "Syc", "Synthe", "V2", "DescDir", nullptr);
  if (dir == nullptr || dir[0] == '\0') dir = rsrc_get(engine, nullptr, "Syc", "Synthe", "DescDir", nullptr);
  return dir != nullptr ? dir : "";
}

// Turns null into an empty string because the result goes into directory lists that end with
// nullptr, where a null entry would look like the end.
const char* voice_dir(SycProcess* engine) {
  const char* dir = SycEngineVoiceDir(engine);
  return dir != nullptr ? dir : "";
}

}  // namespace

// Clamps the descriptor's count to 0..DICOPHON_MAX_PARTS, so a negative or oversized value cannot
// drive a loop over the parts out of range.
int UsVoiceData::parts() const {
  return desc.part_count < 0 ? 0 : (desc.part_count > DICOPHON_MAX_PARTS ? DICOPHON_MAX_PARTS : desc.part_count);
}

UsVoices::UsVoices(SycTask* task, const char* module_text, const char* source)
    : m_engine(task->engine), m_task(task), m_short_name(module_short_name(task->engine, module_text)),
      m_source(source) {}

// Gives null for an index outside the table, including the -1 that stands for no current voice;
// callers test the pointer instead of checking the range themselves.
UsVoiceSlot* UsVoices::slot(int voice) {
  return voice >= 0 && voice < count() ? &m_slots[static_cast<size_t>(voice)] : nullptr;
}

const UsVoiceSlot* UsVoices::slot(int voice) const {
  return voice >= 0 && voice < count() ? &m_slots[static_cast<size_t>(voice)] : nullptr;
}

bool UsVoices::declared(int voice) const {
  const UsVoiceSlot* s = slot(voice);
  return s != nullptr && s->declared != 0;
}

// Works through the voices in order and stops at the first one that cannot be located or loaded.
// Loads made before that stay recorded in their slots' at_open uses, which close() gives back. A
// null declared array leaves every voice undeclared.
bool UsVoices::open(const int32_t* declared, const std::string& s_dir) {
  try {
    const int voices = SycEngineVoiceCount(m_engine);
    m_slots.resize(static_cast<size_t>(voices > 0 ? voices : 0));
  } catch (const std::bad_alloc&) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Module %s : allocation memoire impossible pour le stockage des voix.\n",
           short_name());
    return false;
  }
  const SycVoice* table = SycEngineVoices(m_engine);
  for (int i = 0; i < count(); ++i) {
    UsVoiceSlot& s = m_slots[static_cast<size_t>(i)];
    s.declared = declared != nullptr ? declared[i] : 0;
    if (s.declared == 0) continue;
    const char* name = vox_name(m_engine, i);
    SycMsg(m_engine, SYC_LVL_TRACE, "Module %s, Acces a la voix #%d (%s):\n", short_name(), i + 1, name);
    s.data = find_voice_data(table[i].dict_desc, s_dir);
    // The rule file may be named by the descriptor, so it is looked up only once the voice data
    // exists.
    s.rules = s.data != nullptr ? locate_rules(i, *s.data, s_dir) : nullptr;
    if (s.data == nullptr || s.rules == nullptr) {
      SycMsg(m_engine, SYC_LVL_INTERVENTION, "Acces impossible a la voix #%d (%s), module %s.\n", i + 1, name,
             short_name());
      return false;
    }
    // A voice declared 3 is located here but not loaded; load() reads its files when it is
    // selected. The other declared voices are loaded now and held until close().
    if (s.declared != 3 && load(i, true) == 0) {
      SycMsg(m_engine, SYC_LVL_INTERVENTION, "Chargement du dicophone impossible pour la voix #%d (%s), module %s.\n",
             i + 1, name, short_name());
      return false;
    }
  }
  // The last voice declared 1 wins: with declarations 1, 2, 1 the standard voice is index 2.
  for (int i = 0; i < count(); ++i)
    if (m_slots[static_cast<size_t>(i)].declared == 1) m_standard = i;
  if (m_standard < 0) m_standard = vox_index(m_engine, nullptr);
  return true;
}

// Gives back the current voice's selection uses first, then makes the final pass over all slots,
// which also returns what open() took. give_back() clears the flags, so the second pass does not
// return the same use twice.
void UsVoices::close() {
  if (m_current >= 0) unload(m_current, false);
  m_current = -1;
  m_active = false;
  for (int i = 0; i < count(); ++i) unload(i, true);
}

// Returns the record of a descriptor, building it on first use. The directories are listed in
// order: the engine's voice folder, the S option's folder, the name as it stands, the resource
// folder, then the installed default. Null comes back after a message when any step fails.
UsVoiceData* UsVoices::find_voice_data(const char* descriptor, const std::string& s_dir) {
  const char* name = std::strcmp(descriptor, "-") == 0 ? US_DEFAULT_DESCRIPTOR : descriptor;
  const std::string key_dir = resource_desc_dir(m_engine);
  const std::string installed = kvx::data_path(US_DEFAULT_DESC_DIR);
  const char* dirs[] = {voice_dir(m_engine), s_dir.c_str(), "", key_dir.c_str(), installed.c_str(), nullptr};
  SycStad* stad = SycGetStadList(m_engine, SYC_STAD_INIT, SYC_STAD_LOAD_FOUND, name, dirs);
  if (stad == nullptr) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Impossible de localiser le descripteur de dicophone %s,", name);
    SycMsg(m_engine, SYC_LVL_INTERVENTION, " module %s.\n", short_name());
    return nullptr;
  }
  SycMsg(m_engine, SYC_LVL_TRACE, "\tdescript. de dicophone\t%s\n", stad->path);
  if (SycLoadStad(dicophon_load_descriptor, m_engine, SYC_STAD_INIT, stad, 0) == 0) {
    SycMsg(m_engine, SYC_LVL_PERTE, "Impossible de lire le descripteur de dicophone %s, ", stad->path);
    return nullptr;
  }
  // Voices whose descriptors resolve to the same path share one record, so its phoneme and
  // dictionary files are located once.
  for (const auto& r : m_records)
    if (r->path == stad->path) return r.get();
  const auto* desc = static_cast<const DicophonDesc*>(SycStaticDataAddr(m_engine, SYC_STAD_INIT, stad->handle));
  std::unique_ptr<UsVoiceData> d(new (std::nothrow) UsVoiceData);
  if (!d || desc == nullptr) {
    SycMsg(m_engine, SYC_LVL_PERTE, "Allocation memoire impossible pour le descripteur de dicophone %s, ", stad->path);
    return nullptr;
  }
  d->path = stad->path;
  d->directory = directory_of(d->path);
  // Copies the descriptor by value, so later readers of the record need not look up its static
  // data again.
  d->desc = *desc;
  // The suffix is added to the whole path, extension included: "/v/a.dsc" leads to "/v/a.dsc.pho".
  const std::string phones = d->path + ".pho";
  const char* here[] = {d->directory.c_str(), "", nullptr};
  d->phones = SycGetStadList(m_engine, SYC_STAD_EXEC, SYC_STAD_LOAD_NAMED, phones.c_str(), here);
  if (d->phones == nullptr) {
    SycMsg(m_engine, SYC_LVL_PERTE, "Impossible de localiser les phonemes de %s, ", d->path.c_str());
    return nullptr;
  }
  SycMsg(m_engine, SYC_LVL_TRACE, "\tliste de phonemes\t\t%s\n", d->phones->path);
  // The record joins m_records only after every file has been located; until then the unique_ptr
  // discards it on failure.
  if (!locate_files(*d)) return nullptr;
  try {
    m_records.push_back(std::move(d));
  } catch (const std::bad_alloc&) {
    SycMsg(m_engine, SYC_LVL_PERTE, "Allocation memoire impossible pour le descripteur de dicophone %s, ", stad->path);
    return nullptr;
  }
  // Slots keep this raw pointer. It refers to the heap object owned by m_records, so adding
  // further records does not move it.
  return m_records.back().get();
}

// An empty name counts as not found. The two texts are formats with different arguments: found
// takes the located path, lost takes the name and then the descriptor's path.
SycStad* UsVoices::locate(const UsVoiceData& d, const std::string& name, int access, const char* found,
                          const char* lost) {
  const char* here[] = {d.directory.c_str(), "", nullptr};
  SycStad* stad = name.empty() ? nullptr : SycGetStadList(m_engine, SYC_STAD_EXEC, access, name.c_str(), here);
  if (stad != nullptr)
    SycMsg(m_engine, SYC_LVL_TRACE, found, stad->path);
  else
    SycMsg(m_engine, SYC_LVL_PERTE, lost, name.c_str(), d.path.c_str());
  return stad;
}

// A rule field of "-" means the file named by the descriptor's name_a, searched beside the
// descriptor; another name is searched in the S option's folder instead. Both try the engine's
// voice folder first.
SycStad* UsVoices::locate_rules(int voice, const UsVoiceData& d, const std::string& s_dir) {
  const char* field = SycEngineVoices(m_engine)[voice].rule_file;
  const bool own = std::strcmp(field, "-") == 0;
  const char* name = own ? d.desc.name_a : field;
  const char* dirs[] = {voice_dir(m_engine), own ? d.directory.c_str() : s_dir.c_str(), "", nullptr};
  SycStad* stad = SycGetStadList(m_engine, SYC_STAD_EXEC, SYC_STAD_LOAD_FOUND, name, dirs);
  if (stad != nullptr)
    SycMsg(m_engine, SYC_LVL_TRACE, "\tregles de concat.\t%s\n", stad->path);
  else
    SycMsg(m_engine, SYC_LVL_PERTE, "Impossible de localiser les regles de concatenation %s, ", name);
  return stad;
}

// ---------------------------------------------------------------------------
// Loads and releases.

int UsVoices::load(int voice, bool at_open) {
  UsVoiceSlot* s = slot(voice);
  if (s == nullptr) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Voix %d non declaree ?\n", voice + 1);
    return 0;
  }
  if (s->data == nullptr) return 0;
  // A voice has two separate sets of uses, one held from open() to close() and one for the time it
  // is selected. Each is taken at most once, so a repeated load returns 1 without loading again.
  UsVoiceSlot::Uses* uses = at_open ? &s->at_open : &s->current;
  if (uses->any()) return 1;
  // Selecting a voice normally takes just its phonemes and rules, as open() already holds its
  // files. A voice declared 3 was not loaded then, so its files come with the selection.
  return take(voice, *s, uses, at_open || s->declared == 3) ? 1 : 0;
}

// Takes phonemes, then files if asked, then rules, setting a flag after each success. On a failure
// give_back() reads those flags and undoes exactly the steps that were completed.
bool UsVoices::take(int voice, UsVoiceSlot& s, UsVoiceSlot::Uses* uses, bool files) {
  const UsVoiceData& d = *s.data;
  if (SycLoadStad(dicophon_load_phones, m_engine, SYC_STAD_EXEC, d.phones, 0) == 0) {
    SycMsg(m_engine, SYC_LVL_PERTE, "Lecture des phonemes pour la voix %d impossible (%s).\n", voice + 1,
           d.phones->path);
    return false;
  }
  uses->phones = true;
  if (files) {
    if (!load_files(voice, s)) {
      give_back(s, uses, true);
      return false;
    }
    uses->files = true;
  }
  // Compiling the rules needs the phone table, so the phonemes must already be loaded at this
  // point.
  const auto* phones =
      static_cast<const DicophonPhones*>(SycStaticDataAddr(m_engine, SYC_STAD_EXEC, d.phones->handle));
  if (SycLoadStad(rule_load_rgl, m_engine, SYC_STAD_EXEC, s.rules, reinterpret_cast<intptr_t>(phones)) == 0) {
    SycMsg(m_engine, SYC_LVL_PERTE, "Chargement des regles pour la voix %d impossible (%s).\n", voice + 1,
           s.rules->path);
    give_back(s, uses, true);
    return false;
  }
  uses->rules = true;
  return true;
}

// Returns what the flags say was taken and then clears them, which makes a second call on the same
// uses do nothing. release is handed on to the unload calls.
void UsVoices::give_back(UsVoiceSlot& s, UsVoiceSlot::Uses* uses, bool release) {
  if (uses->phones) SycUnloadStad(m_engine, release ? 1 : 0, nullptr, SYC_STAD_EXEC, s.data->phones);
  if (uses->files) unload_files(s, release);
  if (uses->rules) SycUnloadStad(m_engine, release ? 1 : 0, rule_unload_rgl, SYC_STAD_EXEC, s.rules);
  *uses = UsVoiceSlot::Uses{};
}

// A voice switch passes final as false and returns just the selection's uses, leaving those from
// open() in place for the next selection. A final unload returns both sets.
int UsVoices::unload(int voice, bool final) {
  UsVoiceSlot* s = slot(voice);
  if (s == nullptr) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Voix %d non declaree ?\n", voice + 1);
    return 0;
  }
  if (s->data == nullptr) return 0;
  give_back(*s, &s->current, final);
  if (final) give_back(*s, &s->at_open, true);
  return 1;
}

// Null unless the dictionary's phonemes are loaded. The addresses are worked out from the handles
// on each call, and rules() may contribute null when the rule set is not loaded.
const DicophonPhones* UsVoices::phones(int voice) const {
  const UsVoiceSlot* s = slot(voice);
  if (s == nullptr || s->data == nullptr || s->data->phones->state != SYC_STAD_LOADED) return nullptr;
  const auto* dictionary =
      static_cast<const DicophonPhones*>(SycStaticDataAddr(m_engine, SYC_STAD_EXEC, s->data->phones->handle));
  return rule_base_phones(RuleSegment(SycStaticDataBase(m_engine, SYC_STAD_EXEC)), rules(voice), dictionary);
}

const RuleBase* UsVoices::rules(int voice) const {
  const UsVoiceSlot* s = slot(voice);
  return s != nullptr ? rule_set_of(m_engine, SYC_STAD_EXEC, s->rules) : nullptr;
}

// ---------------------------------------------------------------------------
// Voice switches.

// Loads a candidate of the fallback chain (a voice the channel does not use
// has nothing to load) and reports whether it was kept.
bool UsVoices::try_voice(int voice, const char* kept, const char* lost, int level) {
  // An undeclared voice counts as kept if its index is within the table, although nothing is
  // loaded for it; select() checks for that case afterwards. level applies to the failure message
  // alone.
  const bool ok = declared(voice) ? load(voice, false) != 0 : voice >= 0 && voice < count();
  SycMsg(m_engine, ok ? SYC_LVL_INTERVENTION : level, ok ? kept : lost, voice + 1, vox_name(m_engine, voice));
  return ok;
}

// Tries the previous voice, the channel's standard voice and the process's base voice, and returns
// the first one kept, or -1. The previous voice has to be loaded again because select() gave it
// back before trying the new one.
int UsVoices::fallback(int previous) {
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

UsVoices::Selection UsVoices::select(int voice) {
  const int previous = m_current;
  if (previous >= 0) {
    // Reselecting the current voice must return before the unload below, so its loads stay
    // untouched.
    if (voice == previous) return {1, false};
    unload(previous, false);
  }
  // A negative or undeclared voice is a valid selection: it is remembered as current, but the
  // module goes inactive and nothing is loaded.
  if (voice < 0 || !declared(voice)) {
    m_current = voice;
    m_active = false;
    return {1, false};
  }
  int chosen = voice;
  if (load(voice, false) == 0) {
    SycMsgWhere(m_task, m_source, __LINE__);
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "impossible d'utiliser la voix #%d (%s)\n", voice + 1,
           vox_name(m_engine, voice));
    chosen = fallback(previous);
    // The chain may end on a voice that this channel does not declare, or on none. Either way the
    // module becomes inactive and the result reports failure.
    if (chosen < 0 || !declared(chosen)) {
      m_current = chosen;
      m_active = false;
      return {0, false};
    }
  }
  m_current = chosen;
  m_active = true;
  // The second value tells whether the voice really changed. With voice 2 current and voice 4
  // failing to load, falling back to 2 gives false, while falling back to standard voice 0 gives
  // true.
  return {1, chosen != previous};
}

// ---------------------------------------------------------------------------

std::string us_option_dir(SycProcess* engine, int argc, char** argv) {
  std::string dir;
  int index = 0;
  for (int c; (c = SycGetOpt(engine, argc, argv, &index)) != 0;) {
    // Stepping index past the value keeps it from being read as an option. An S without a
    // following argument is ignored, and when the option is repeated the last folder wins.
    if ((c == 'S' || c == 's') && index + 1 < argc && argv[index + 1] != nullptr) dir = argv[++index];
  }
  return dir;
}

// New items join the end of the queue before anything is sent, so they go out behind those still
// waiting from earlier calls.
void UsAnnouncer::put(SycTask* task, std::initializer_list<SycItem> items) {
  for (SycItem item : items) m_waiting.push_back(item);
  flush(task);
}

void UsAnnouncer::flush(SycTask* task) {
  // While out_state is -1 the items stay queued, in order, until a later put() or flush() finds
  // the output available.
  if (m_waiting.empty() || task->out_state == -1) return;
  for (SycItem& item : m_waiting) SycPut(task, &item);
  m_waiting.clear();
}
