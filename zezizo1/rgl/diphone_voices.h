// The voices of a channel as a diphone module sees them: which ones the
// channel serves, their dictionaries (loaded at open, or while current for
// the voices flagged 3), the standard voice, and the current voice with the
// fallback chain when a voice cannot be loaded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "global/appl/vox.h"
#include "global/syc/sykimpl.h"
#include "zezizo1/rgl/diphone_dict.h"

class DiphoneVoices {
 public:
  // What a voice selection did.
  enum class Selected {
    kSame,   // the voice was already current
    kNone,   // no voice, or one the channel does not serve: inactive
    kTaken,  // the voice (or a fallback, announced with SYC_VOX) is current and active
    kLost,   // no voice could be kept, or the fallback is not served
  };

  // source: the origin of the messages; no_voice_data: nothing is loaded.
  DiphoneVoices(SycTask* task, std::string module, const char* source, bool no_voice_data,
                DiphoneDictionaries* dictionaries);

  // Opens the voices the flags name (0 not served, 1 the standard voice, 3
  // loaded while current, other loaded now); opened(i, voice, numbers)
  // follows each voice's access. false after the messages.
  using Opened = std::function<void(int index, const SycVoice& voice, const RglDictNumbers& numbers)>;
  bool Open(int32_t* flags, const Opened& opened);

  Selected Select(int voice);
  // The voice an SYC_INT_RESET asks for: the int at argument when there is
  // one and it is not negative, else the standard voice.
  int Requested(const void* argument) const;
  // Writes the current voice back into the interrupt's argument.
  void Answer(void* argument) const;
  // Releases the current voice's files (close).
  void Release();

  int standard() const { return m_standard; }
  int current() const { return m_current; }
  bool active() const { return m_active; }
  DiphoneDicophone* dicophone() const { return m_dicophone; }

 private:
  bool load(int voice);
  void unload(int voice);
  bool served(int voice) const;

  SycTask* m_task;
  SycProcess* m_engine;
  std::string m_module;
  const char* m_source;
  bool m_no_voice_data;
  DiphoneDictionaries* m_dicts;
  std::vector<DiphoneDicophone*> m_dicophones;  // per voice of the table, null when not served
  std::vector<bool> m_served;
  int m_standard = -1;
  int m_current = -1;
  bool m_active = false;
  DiphoneDicophone* m_dicophone = nullptr;
};
