// The engine instance as a module sees it: a handle that every framework
// call takes. Its fields belong to the framework (sycengine.h); a module
// reads what it needs through the functions below, the voice table through
// global/appl/vox.h and its static data through global/syc/sycdata.h.
#pragma once

#include <cstdint>
#include <cstdio>

struct SycProcess;
struct SycVoice;  // global/appl/vox.h
class SycHost;

// The engine's name (its process name, -P, or argv[0]).
const char* SycEngineName(const SycProcess* engine);
// The debug level (-g) and the item trace level (-f).
int SycEngineDebug(const SycProcess* engine);
int SycEngineItemTrace(const SycProcess* engine);
// The voice table (SycVoice entries, global/appl/vox.h), the number of
// voices named in it, and the voice directory (may be null).
SycVoice* SycEngineVoices(const SycProcess* engine);
int SycEngineVoiceCount(const SycProcess* engine);
const char* SycEngineVoiceDir(const SycProcess* engine);
// The input line named with -i while the engine initialises (null once init
// is over, or when none was named).
const char* SycEngineInputLine(const SycProcess* engine);
// Switches of the engine instance that a front module's global options set
// for all its channels (0 until set).
enum class SycFrontSwitch : int {
  predoc_accents,  // predoc: 1 accented text, 0 after its -p
  abrev_off,       // abrev: 1 after its -h, no abbreviation tables
  except_off,      // except: 1 after its -h, no user dictionaries
  except_heap,     // except: 1 after its -H, user dictionaries read again at every open
  count,
};
int SycEngineFrontSwitch(const SycProcess* engine, SycFrontSwitch which);
void SycEngineSetFrontSwitch(SycProcess* engine, SycFrontSwitch which, int value);
// Index of the voice called name (case-sensitive); the current voice for a
// null or empty name; -1 when no voice has that name.
int vox_index(SycProcess* engine, const char* name);
// Name of a voice: a negative index gives the current voice's, an index past
// the table "no_voice".
const char* vox_name(SycProcess* engine, int index);
// Whether large data files stay open and are read when needed instead of
// being loaded (set by a synthesis module's option), and its setter.
int SycEngineOnDemand(const SycProcess* engine);
void SycEngineSetOnDemand(SycProcess* engine);
// The channel that runs the engine (global/syc/sychost.h), null when the
// engine runs on its own.
SycHost* SycEngineHost(const SycProcess* engine);

// Switches that modules' global options set for every channel of the
// engine instance.
struct SycEngineSwitches {
  int32_t preprocessing;     // 1 once a pre-processor's global init ran; its -p clears it
  int32_t plain_typography;  // file2sp's global option p: the French text is in plain typography
                             // (fullTypography 0); 0 by default (fullTypography 1)
  char rdm_dirs[2][261];     // file2sp's options a and R: the first two directories of its table files
  uint64_t userdic_voices;   // file2sp: bit i set when voice i keeps its user dictionary
};
SycEngineSwitches* SycEngineSwitchesOf(SycProcess* engine);

// A bare engine instance, for tools and tests that run the framework's
// loaders on their own: no modules, no channels, no static data until
// SycStaticDataInit; its messages go to messages (which it never closes).
// Null when memory runs out. SycBareEngineFree releases its static data
// and frees it.
SycProcess* SycBareEngineNew(const char* name, FILE* messages);
void SycBareEngineFree(SycProcess* engine);

// A bare engine instance for the life of the object (get() is null when
// memory ran out).
class SycBareEngine {
 public:
  explicit SycBareEngine(const char* name, FILE* messages = nullptr) : m_engine(SycBareEngineNew(name, messages)) {}
  ~SycBareEngine() { SycBareEngineFree(m_engine); }
  SycBareEngine(const SycBareEngine&) = delete;
  SycBareEngine& operator=(const SycBareEngine&) = delete;

  SycProcess* get() const { return m_engine; }

 private:
  SycProcess* m_engine;
};

// Flags of the engine entry (SycMain): init, exec and close, combined.
enum : int32_t { SYC_MAIN_INIT = 1, SYC_MAIN_EXEC = 2, SYC_MAIN_CLOSE = 4 };
