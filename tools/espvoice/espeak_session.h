// The phoneme synthesiser the generated voices are cut from: espeak-ng,
// one language voice at a fixed speaking rate and a flat pitch (pitch
// range 0), speaking phoneme strings (its [[...]] input) and reporting
// every phoneme it speaks with the sample it starts at.
//
// The library keeps one global state, started once per process: a
// process opens one session at a time, and a session sets the voice and
// its parameters anew.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvx::espvoice {

struct SpeakSettings {
  int words_per_minute = 130;
  int pitch = 40;   // the library's base pitch, 0-100
};

// One phoneme as the library reports it: its mnemonic and the sample,
// from the start of the utterance, where it begins.
struct PhonemeEvent {
  std::string name;
  int sample = 0;
};

struct Speech {
  std::vector<int16_t> samples;   // at the library's rate
  std::vector<PhonemeEvent> events;
};

class EspeakSession {
 public:
  // Opens the library with the voice (its name, e.g. "fr", "pt-br");
  // null with the reason when the library or the voice cannot be opened.
  static std::unique_ptr<EspeakSession> open(const std::string& voice, const SpeakSettings& settings,
                                             std::string* error);
  ~EspeakSession();
  EspeakSession(const EspeakSession&) = delete;
  EspeakSession& operator=(const EspeakSession&) = delete;

  // Speaks the phoneme mnemonics (without the brackets).
  Speech speak(const std::string& phonemes);

  int rate() const { return m_rate; }
  const std::string& version() const { return m_version; }
  const std::string& voice() const { return m_voice; }

 private:
  EspeakSession(int rate, std::string version, std::string voice)
      : m_rate(rate), m_version(std::move(version)), m_voice(std::move(voice)) {}

  int m_rate;
  std::string m_version;
  std::string m_voice;
};

}  // namespace kvx::espvoice
