// Options of the audio output module (see wvo_options.h).
#include "ecoute/waveout/wvo_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "base/bounded.h"
#include "ecoute/waveout/wvo_format.h"
#include "global/syc/sykimpl.h"

namespace {

// Turns the module's command arguments into a sampling rate and a coding tag. wvo_read_options
// walks the options and gives the argument after each known letter to its parser; a refused value
// is reported and ends the walk, and an option that is absent leaves the caller's default in
// place.
constexpr const char* kSource = "ecoute/waveout/wvo_options";
constexpr int kCodingTextSize = 64;  // at most 63 characters are looked at

bool equals_any(const char* text, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (std::strcmp(text, name) == 0) return true;
  }
  return false;
}

}  // namespace

int wvo_parse_rate(const char* text, int* rate) {
  if (text == nullptr) return 0;
  errno = 0;
  long value = std::strtol(text, nullptr, 10);
  if (errno == ERANGE) return 0;
  // Small values count as kHz: "22" becomes 22000, while "8000" stays as it is and "50" is refused
  // below. Text after the digits is ignored, so "11.025" gives 11000.
  if (value >= 1 && value <= 49) value *= 1000;
  if (value < 1001 || value > 49999) return 0;
  *rate = static_cast<int>(value);
  return 1;
}

int wvo_parse_coding(const char* text, int* coding) {
  if (text == nullptr) return 0;
  char name[kCodingTextSize];
  kvx::bounded_copy(name, sizeof name, text);
  if (char* dot = std::strchr(name, '.')) *dot = '\0';
  // Linear needs only its first letter; the other names must match exactly once the part from the
  // dot on is cut.
  if (name[0] == 'l' || name[0] == 'L') {
    *coding = WAVE_FORMAT_PCM;
  } else if (equals_any(name, {"A", "mic", "MIC"})) {
    *coding = WAVE_FORMAT_ALAW;
  } else if (equals_any(name, {"u", "mu", "MU"})) {
    *coding = WAVE_FORMAT_MULAW;
  } else if (equals_any(name, {"G721", "g721"})) {
    *coding = WAVE_FORMAT_G721;
  } else {
    return 0;
  }
  return 1;
}

int wvo_read_options(SycTask* task, int argc, char** argv, WvoOptions* options) {
  SycProcess* engine = task->engine;
  int index = 0;
  for (int c; (c = SycGetOpt(engine, argc, argv, &index)) != 0;) {
    // An option at the very end has no value; the null pointer makes the parser refuse it.
    const char* value = index + 1 < argc ? argv[index + 1] : nullptr;
    if (c == 'n' || c == 'N') {
      if (!wvo_parse_rate(value, &options->rate)) {
        SycMsgWhere(task, kSource, __LINE__);
        SycMsg(engine, SYC_LVL_PERTE,
               "Frequence d'echantillonnage %s non acceptee par le module %s (parametre -n)\n",
               value != nullptr ? value : "", "waveout");
        return 0;
      }
    } else if (c == 'k' || c == 'K') {
      if (!wvo_parse_coding(value, &options->coding)) {
        SycMsgWhere(task, kSource, __LINE__);
        SycMsg(engine, SYC_LVL_INTERVENTION,
               "Erreur de parametre de codage pour le codeur (-k { l | A | u | P40 | P48 | hdu })\n");
        return 0;
      }
    }
  }
  return 1;
}
