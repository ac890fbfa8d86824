// What a module may read of its engine instance (see sycprocess.h).
#include "global/syc/sycengine.h"

const char* SycEngineName(const SycProcess* engine) { return engine->name; }

int SycEngineDebug(const SycProcess* engine) { return engine->debug; }

int SycEngineItemTrace(const SycProcess* engine) { return engine->item_trace; }

int SycEngineVoiceCount(const SycProcess* engine) { return engine->voice_count; }

SycHost* SycEngineHost(const SycProcess* engine) { return engine != nullptr ? engine->host : nullptr; }
