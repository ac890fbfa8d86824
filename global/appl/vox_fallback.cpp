// The voice a synthesis module keeps when the one asked for cannot be
// loaded (see vox.h).
#include "global/appl/vox.h"

namespace {

// A negative index skips load and goes straight to the lost message. Both formats must take an int
// and then a string. They show the index plus one, so index 0 is reported as voice #1.
bool try_voice(SycProcess* engine, int voice, const std::function<bool(int)>& load, const char* kept,
               const char* lost, int level) {
  const char* name = vox_name(engine, voice);
  if (voice >= 0 && load(voice)) {
    SycMsg(engine, SYC_LVL_INTERVENTION, kept, voice + 1, name);
    return true;
  }
  SycMsg(engine, level, lost, voice + 1, name);
  return false;
}

}  // namespace

// Returns the index of the first candidate that load accepts. The candidates are not compared with
// one another, so load may be called again for a voice that has just failed.
int vox_fallback(SycProcess* engine, int requested, int previous, int standard,
                 const std::function<bool(int)>& load) {
  SycMsg(engine, SYC_LVL_INTERVENTION, "impossible d'utiliser la voix #%d (%s)\n", requested + 1,
         vox_name(engine, requested));
  if (try_voice(engine, previous, load, "on conserve la voix courante, voix #%d (%s)\n",
                "impossible de retrouver la voix courante, voix #%d (%s)\n", SYC_LVL_INTERVENTION))
    return previous;
  if (try_voice(engine, standard, load, "retour a la voix standard du canal, voix #%d (%s)\n",
                "impossible de retrouver la voix standard du canal, voix #%d (%s)\n", SYC_LVL_INTERVENTION))
    return standard;
  // The default voice is looked up only once both earlier candidates have failed.
  const int base = vox_index(engine, nullptr);
  if (try_voice(engine, base, load, "retour a la voix de base du processus, voix #%d (%s)\n",
                "impossible de retrouver la voix de base du processus, voix #%d (%s)\n", SYC_LVL_PERTE))
    return base;
  return -1;
}
