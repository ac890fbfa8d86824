/*
 * Runs the tool's two jobs against the speech server, stopping at the first step that fails and
 * returning its result code. Synthesis opens a channel, sets its parameters, creates the output
 * file and speaks the text, while the library hands the audio to a callback that appends it to the
 * file. Listing connects, asks how many voices there are and walks a cursor, printing only once
 * the walk is over.
 */
#include "tools/wavegen/wavegen_run.h"

#include <cstring>
#include <vector>

#include "client/kvxapi.h"
#include "tools/wavegen/file_checks.h"
#include "tools/wavegen/interrupt_cleanup.h"
#include "tools/wavegen/server_session.h"
#include "tools/wavegen/wave_file.h"
#include "tools/wavegen/wave_header.h"
#include "tools/wavegen/wavegen_result.h"

namespace kvx::wavegen {

namespace {

// The audio block offered to the library, and the free space reported to
// the server for each block.
constexpr std::size_t kAudioBlockSize = 32000;
constexpr uint32_t kFreeSpace = 16000;

int on_speech_data(const unsigned char* data, unsigned int size, _KVX_SOUND_DATA*, void* user) {
  // The cast relies on speak having put a WaveOutputFile pointer in exec.User.
  auto* file = static_cast<WaveOutputFile*>(user);
  return file->append(data, size) ? 0 : 1;
}

int on_speech_event(unsigned int, unsigned int, _KVX_EVENT_DATA*, void*) { return 0; }

int set_parameters(HCHANNEL channel, const WavegenOptions& options) {
  const struct {
    int param;
    int value;
  } settings[] = {{KVX_PARAM_PITCH, options.pitch},
                  {KVX_PARAM_SPEED, options.speed},
                  {KVX_PARAM_VOLUME, options.gain}};
  for (const auto& setting : settings) {
    // A value of 0 means the option was not given, so the call is skipped and the channel keeps
    // its setting. With only -s 120, the single call is for KVX_PARAM_SPEED.
    if (setting.value != 0 && kvxSetParamChannel(channel, setting.param, setting.value) != 0) {
      return kResultVoiceParamFailed;
    }
  }
  return kResultOk;
}

// Queues the text and runs the channel until it is spoken; the audio goes
// into file.
int speak(HCHANNEL channel, const std::string& text, WaveOutputFile& file) {
  std::vector<unsigned char> block(kAudioBlockSize);
  _KVX_EXEC_DATA exec{};
  exec.SpeechData = on_speech_data;
  exec.SpeechEvent = on_speech_event;
  exec.Sound.FreeSpace = kFreeSpace;
  // The library gets bare pointers to block and file, so both must outlive kvxExecChannel.
  exec.Sound.Buffer = block.data();
  exec.User = &file;
  if (kvxAddText(channel, text.c_str(), nullptr) != 0) return kResultGenerationFailed;
  if (kvxExecChannel(channel, &exec) != 0) return kResultGenerationFailed;
  // Audio that could not be written is lost: the file is not the text's.
  if (file.write_failed()) return kResultOutputFailed;
  return kResultOk;
}

}  // namespace

int run_synthesis(const WavegenOptions& options) {
  const auto format = wave_format_for_voice(options.voice);
  // Both tests need only the name, so a bad voice ends the run before the server is contacted.
  if (!format || options.voice.size() > kMaxVoiceName) return kResultBadVoice;

  ChannelSession session;
  if (session.open(options.address, options.voice) != 0) return kResultInitFailed;
  if (const int code = set_parameters(session.channel(), options); code != kResultOk) return code;

  WaveOutputFile file;
  // Created only after the channel accepted its parameters, so an earlier failure creates no file.
  if (!file.create(options.output_file, *format)) return kResultOutputFailed;
  const RemoveOnInterrupt remove_on_interrupt(options.output_file);

  std::optional<std::string> text = options.text;
  if (!options.text_mode) text = read_text_file(options.input_file);
  // An empty optional means the file could not be read; an empty string still counts as text.
  if (!text) return kResultBadInputFile;

  if (const int code = speak(session.channel(), *text, file); code != kResultOk) return code;
  if (session.close() != 0) return kResultEndFailed;
  if (!file.finish()) return kResultEndFailed;
  return kResultOk;
}

int run_listing(const WavegenOptions& options, std::FILE* out) {
  ServerContext server;
  if (server.connect(options.address) != 0) return kResultInitFailed;

  _GET_SRVINFO_DATA info{};
  // Refusing a count of 0 matters to the loop below, which stores its first record before it tests
  // the count.
  if (kvxGetServerInfo(server.handle(), &info) != 0 || info.InstalledVoices == 0) {
    return kResultEnumerationFailed;
  }
  // The count comes from the server: records are kept as they arrive, never
  // reserved up front.
  std::vector<_KVX_CASTLIST_DATA> voices;

  _KVX_CASTLIST_DATA record{};
  HCASTLIST cursor = nullptr;
  if (kvxFindFirstVoice(server.handle(), nullptr, 0, 0, 0, &record, &cursor) != 0) {
    return kResultEnumerationFailed;
  }
  do {
    // With a count of 3, the third record ends the loop without another kvxFindNextVoice call; a
    // failing call ends it sooner and keeps what was gathered.
    voices.push_back(record);
  } while (voices.size() < info.InstalledVoices && kvxFindNextVoice(cursor, &record) == 0);
  kvxCloseCastlist(cursor);

  for (const auto& voice : voices) {
    // The precision stops the print at the end of the VoiceId array, even if no terminating zero
    // is there.
    std::fprintf(out, "%.*s\n", static_cast<int>(strnlen(voice.VoiceId, sizeof voice.VoiceId)),
                 voice.VoiceId);
  }
  return kResultOk;
}

}  // namespace kvx::wavegen
