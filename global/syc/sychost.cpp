// The engine's link to its channel (see sychost.h): the host's functions by
// engine instance, and the audio output of an engine without a channel.
#include "global/syc/sychost.h"

#include "global/syc/rtshared.h"
#include "global/syc/sycengine.h"

namespace {

// The audio output of an engine that no channel runs: everything is taken
// and nothing is sent; every text ends at once.
class SilentAudioOut final : public IAudioOut {
 public:
  int IADPump() override { return 0; }
  int PutLinear(const int16_t*, int) override { return 1; }
  int PutSilence(int) override { return 1; }
  int PutCoded(const SycItem&) override { return 1; }
  void Notif(int, int, const void*, int) override {}
  int WaitRoom(bool) override { return IAD_EMPTY; }
  bool WaitCoded() override { return false; }
  uint32_t IADGetStatus() override { return 0; }
  void Reset() override {}
  int DataSet(int, const void*, int) override { return 1; }
  void AudioNotif(int, int) override {}
};

SycHost* host_of(SycProcess* engine) { return engine != nullptr ? engine->host : nullptr; }

}  // namespace

void BridgeInit(SycProcess* engine) {
  if (SycHost* host = host_of(engine)) host->InitParams();
}

int BridgeGetText(SycProcess* engine, char* buf, int len) {
  SycHost* host = host_of(engine);
  return host != nullptr ? host->GetText(buf, len) : -1;
}

void BridgeEndText(SycProcess* engine) {
  if (SycHost* host = host_of(engine)) host->EndText();
}

void BridgeWaitText(SycProcess* engine) {
  if (SycHost* host = host_of(engine)) host->WaitText();
}

int BridgeGetCommand(SycProcess* engine, int* value) {
  SycHost* host = host_of(engine);
  return host != nullptr ? host->GetCommand(value) : 0;
}

int SycHost::WaitCommand(int ms) {
  rt_sleep_ms(ms);
  return 0;
}

int BridgeWaitCommand(SycProcess* engine, int ms) {
  if (SycHost* host = host_of(engine)) return host->WaitCommand(ms);
  rt_sleep_ms(ms);
  return 0;
}

void BridgeNotifyParam(SycProcess* engine, const SycMastMsg* msg) {
  SycHost* host = host_of(engine);
  if (host != nullptr && msg != nullptr) host->NotifyParam(msg);
}

bool BridgeStopRequested(SycProcess* engine) {
  SycHost* host = host_of(engine);
  return host != nullptr && host->StopRequested();
}

int BridgeServiceAudio(SycProcess* engine, int flags) {
  SycHost* host = host_of(engine);
  return host != nullptr && (flags & 1) != 0 ? host->ServiceAudio(flags) : 0;
}

std::unique_ptr<IAudioOut> SycOpenAudio(SycProcess* engine, int rate, int coding) {
  if (SycHost* host = host_of(engine)) return host->OpenAudio(rate, coding);
  return std::make_unique<SilentAudioOut>();
}
