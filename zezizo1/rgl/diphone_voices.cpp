// The voices of a channel as a diphone module sees them (see
// diphone_voices.h).
#include "zezizo1/rgl/diphone_voices.h"

#include <algorithm>
#include <new>

namespace {

// A voice with this flag is accessed at open but loaded only when it is selected.
constexpr int kFlagOnUse = 3;

}  // namespace

DiphoneVoices::DiphoneVoices(SycTask* task, std::string module, const char* source, bool no_voice_data,
                             DiphoneDictionaries* dictionaries)
    : m_task(task), m_engine(task->engine), m_module(std::move(module)), m_source(source),
      m_no_voice_data(no_voice_data), m_dicts(dictionaries) {}

bool DiphoneVoices::Open(int32_t* flags, const Opened& opened) {
  // A negative count is raised to 0 first, since the cast to size_t would turn it into a huge
  // size.
  const size_t count = static_cast<size_t>(std::max(0, SycEngineVoiceCount(m_engine)));
  try {
    m_dicophones.assign(count, nullptr);
    m_served.assign(count, false);
  } catch (const std::bad_alloc&) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Module %s : allocation memoire impossible pour le stockage des voix.\n",
           m_module.c_str());
    return false;
  }
  for (int i = 0; i < static_cast<int>(count); ++i) {
    // Without flags the tables keep their size but no voice is served.
    if (flags == nullptr || flags[i] == 0) continue;
    m_served[static_cast<size_t>(i)] = true;
    const SycVoice& voice = SycEngineVoices(m_engine)[i];
    const char* name = vox_name(m_engine, i);
    SycMsg(m_engine, SYC_LVL_TRACE, "Module %s, Acces a la voix #%d (%s):\n", m_module.c_str(), i + 1, name);
    RglDictNumbers numbers{};
    DiphoneDicophone* d = m_dicts->Access(voice.dict_desc, &numbers);
    if (d == nullptr) {
      SycMsg(m_engine, SYC_LVL_INTERVENTION, "Acces impossible a la voix #%d (%s), module %s.\n", i + 1, name,
             m_module.c_str());
      return false;
    }
    m_dicophones[static_cast<size_t>(i)] = d;
    // Voices may share a record: once the first has loaded it and set loaded_at_open, load()
    // returns true for the next without loading again.
    if (flags[i] != kFlagOnUse) {
      if (!load(i)) {
        SycMsg(m_engine, SYC_LVL_INTERVENTION, "Chargement du dicophone impossible pour la voix #%d (%s), module %s.\n",
               i + 1, name, m_module.c_str());
        return false;
      }
      // Set after the load, because load() skips a record that already carries it. From then on,
      // voice changes leave the record's files in place.
      d->loaded_at_open = true;
    }
    opened(i, voice, numbers);
  }
  m_standard = vox_channel_voice(m_engine, flags, VoxPick::last);
  return true;
}

bool DiphoneVoices::served(int voice) const {
  return voice >= 0 && voice < static_cast<int>(m_served.size()) && m_served[static_cast<size_t>(voice)];
}

// True means the voice is usable, not that files were read: with no_voice_data or a record loaded
// at open there is nothing to do.
bool DiphoneVoices::load(int voice) {
  if (voice < 0 || voice >= static_cast<int>(m_dicophones.size())) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Voix %d non declaree ? (fichier %s ligne %d)\n", voice + 1, m_source,
           __LINE__);
    return false;
  }
  DiphoneDicophone* d = m_dicophones[static_cast<size_t>(voice)];
  if (d == nullptr) return false;
  if (m_no_voice_data || d->loaded_at_open) return true;
  return m_dicts->Load(d, voice);
}

void DiphoneVoices::unload(int voice) {
  if (voice < 0 || voice >= static_cast<int>(m_dicophones.size())) return;
  DiphoneDicophone* d = m_dicophones[static_cast<size_t>(voice)];
  // The same conditions as in load(), so a load that was skipped is not answered by a release.
  if (d != nullptr && !m_no_voice_data && !d->loaded_at_open) m_dicts->Unload(d);
}

// The previous voice is released before the new one is loaded, so files loaded on use are not held
// for both at once. The dicophone pointer is updated only on kTaken, so callers should check
// active() before relying on it.
DiphoneVoices::Selected DiphoneVoices::Select(int voice) {
  if (m_current == voice) return Selected::kSame;
  const int previous = m_current;
  if (previous >= 0) unload(previous);
  if (!served(voice)) {
    // The unserved voice still becomes current, so asking for it again gives kSame. Its record is
    // null, so the later unload does nothing.
    m_current = voice;
    m_active = false;
    return Selected::kNone;
  }
  int taken = voice;
  if (!load(voice)) {
    // The callback is load() itself, so a candidate accepted through it already has its files when
    // it becomes current.
    taken = vox_fallback(m_engine, voice, previous, m_standard, [this](int v) { return load(v); });
    if (taken >= 0) {
      SycItem vox = SycItemMake(SYC_VOX, taken);
      SycPut(m_task, &vox);
    }
    if (taken < 0 || !served(taken)) {
      m_current = taken;
      m_active = false;
      return Selected::kLost;
    }
  }
  m_current = taken;
  m_active = true;
  m_dicophone = m_dicophones[static_cast<size_t>(taken)];
  return Selected::kTaken;
}

int DiphoneVoices::Requested(const void* argument) const {
  const auto* word = static_cast<const int32_t*>(argument);
  // A negative request such as -1 selects the standard voice, as a null argument does.
  return word != nullptr && *word >= 0 ? *word : m_standard;
}

void DiphoneVoices::Answer(void* argument) const {
  if (argument != nullptr) *static_cast<int32_t*>(argument) = m_current;
}

void DiphoneVoices::Release() {
  // Files loaded at open are left alone by unload(); they go with the dictionaries' UnloadAll.
  // Resetting the current voice to -1 makes a second Release harmless.
  if (m_current >= 0) unload(m_current);
  m_current = -1;
  m_active = false;
}
