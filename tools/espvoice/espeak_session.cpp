#include "tools/espvoice/espeak_session.h"

#include <espeak-ng/speak_lib.h>

#include <cstring>
#include <mutex>

namespace kvx::espvoice {

namespace {

// The library calls this with each block of samples and the events that
// fall into it; every event, the list's terminator too, carries the
// utterance's Speech as its user data.
int collect(short* wav, int count, espeak_EVENT* events) {
  espeak_EVENT* e = events;
  for (; e->type != espeakEVENT_LIST_TERMINATED; ++e) {
    auto* speech = static_cast<Speech*>(e->user_data);
    if (e->type != espeakEVENT_PHONEME || speech == nullptr) continue;
    const size_t length = strnlen(e->id.string, sizeof e->id.string);
    speech->events.push_back({std::string(e->id.string, length), e->sample});
  }
  auto* speech = static_cast<Speech*>(e->user_data);
  if (speech != nullptr && wav != nullptr && count > 0) speech->samples.insert(speech->samples.end(), wav, wav + count);
  return 0;
}

// The library is initialised once per process: it does not start again
// cleanly after espeak_Terminate.
int library_rate() {
  static std::once_flag once;
  static int rate = 0;
  std::call_once(once, [] {
    rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 200, nullptr,
                             espeakINITIALIZE_PHONEME_EVENTS | espeakINITIALIZE_DONT_EXIT);
  });
  return rate;
}

}  // namespace

std::unique_ptr<EspeakSession> EspeakSession::open(const std::string& voice, const SpeakSettings& settings,
                                                   std::string* error) {
  const int rate = library_rate();
  if (rate <= 0) {
    *error = "espeak-ng cannot be initialised (is espeak-ng-data installed?)";
    return nullptr;
  }
  const char* data_path = nullptr;
  std::unique_ptr<EspeakSession> session(new EspeakSession(rate, espeak_Info(&data_path), voice));
  if (espeak_SetVoiceByName(voice.c_str()) != EE_OK) {
    *error = "espeak-ng has no voice \"" + voice + "\"";
    return nullptr;
  }
  espeak_SetSynthCallback(collect);
  espeak_SetParameter(espeakRATE, settings.words_per_minute, 0);
  espeak_SetParameter(espeakPITCH, settings.pitch, 0);
  espeak_SetParameter(espeakRANGE, 0, 0);
  return session;
}

EspeakSession::~EspeakSession() = default;

Speech EspeakSession::speak(const std::string& phonemes) {
  Speech speech;
  const std::string text = "[[" + phonemes + "]]";
  // Synchronous output: the call returns when the utterance is spoken.
  espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_AUTO | espeakPHONEMES, nullptr,
               &speech);
  return speech;
}

}  // namespace kvx::espvoice
