// What a module may read of its engine instance (see sycprocess.h).
#include <cstdlib>
#include <cstring>

#include "global/syc/sycdata.h"
#include "global/syc/sycbib_internal.h"

// Gives modules, which hold the engine only as an opaque handle, access to its fields, and builds
// and frees a bare instance. The getters hand out the engine's own pointers and not copies, so a
// result lasts no longer than the field behind it. Apart from SycEngineHost and SycBareEngineFree,
// the functions need a non-null engine.
const char* SycEngineName(const SycProcess* engine) { return engine->name; }

int SycEngineDebug(const SycProcess* engine) { return engine->debug; }

int SycEngineItemTrace(const SycProcess* engine) { return engine->item_trace; }

SycVoice* SycEngineVoices(const SycProcess* engine) { return engine->voices; }

int SycEngineVoiceCount(const SycProcess* engine) { return engine->voice_count; }

const char* SycEngineVoiceDir(const SycProcess* engine) { return engine->voice_dir; }

const char* SycEngineInputLine(const SycProcess* engine) {
  return engine->options != nullptr ? engine->options->in_line : nullptr;
}

// The enum value is the array index, so the order of SycFrontSwitch decides which slot a switch
// uses.
int SycEngineFrontSwitch(const SycProcess* engine, SycFrontSwitch which) {
  return engine->front_switches[static_cast<int>(which)];
}

void SycEngineSetFrontSwitch(SycProcess* engine, SycFrontSwitch which, int value) {
  engine->front_switches[static_cast<int>(which)] = value;
}
int SycEngineOnDemand(const SycProcess* engine) { return engine->on_demand; }
void SycEngineSetOnDemand(SycProcess* engine) { engine->on_demand = 1; }

SycHost* SycEngineHost(const SycProcess* engine) { return engine != nullptr ? engine->host : nullptr; }

SycEngineSwitches* SycEngineSwitchesOf(SycProcess* engine) { return &engine->switches; }

SycProcess* SycBareEngineNew(const char* name, FILE* messages) {
  auto* engine = static_cast<SycProcess*>(std::calloc(1, sizeof(SycProcess)));
  if (engine == nullptr) return nullptr;
  engine->name = strdup(name != nullptr ? name : "");
  if (engine->name == nullptr) {
    std::free(engine);
    return nullptr;
  }
  engine->msg = messages;
  // calloc left these at 0, which is a valid descriptor, so -1 has to mark them as not open.
  for (int k = 0; k < 2; ++k) {
    engine->master_fd[k] = -1;
    engine->extra_fd[k] = -1;
  }
  return engine;
}

void SycBareEngineFree(SycProcess* engine) {
  if (engine == nullptr) return;
  // The three release calls take the engine itself and so must run before it is freed; the message
  // stream stays open for its owner.
  SycStaticDataReleaseExec(engine);
  syc_payload_spares_free(engine);
  syc_ring_spares_free(engine);
  std::free(engine->name);
  std::free(engine);
}

int vox_index(SycProcess* engine, const char* name) {
  if (name == nullptr || name[0] == '\0') return engine->voice_current;
  for (int i = 0; i < engine->voice_count; ++i) {
    if (std::strcmp(engine->voice_names[i], name) == 0) return i;
  }
  return -1;
}

const char* vox_name(SycProcess* engine, int index) {
  // The substitution comes before the range check, so a negative current voice also ends as
  // "no_voice". With 3 voices and voice 1 current, -1 gives the name of voice 1 and 3 gives
  // "no_voice".
  if (index < 0) index = engine->voice_current;
  if (index >= 0 && index < engine->voice_count) return engine->voice_names[index];
  return "no_voice";
}
