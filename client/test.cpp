// Sample client: opens one channel on a local server, starts it
// asynchronously, queues texts while pumping events, writes the received
// audio to ondine08.au and prints every step.
#include <cstdint>
#include <cstdio>

#include "client/kvxapi.h"

// Loop condition of main, which clears it when the texts are used up or the dispatcher returns an
// unexpected code.
int keepProcessing = 1;

namespace {

constexpr const char* kVoice = "mirabel08s";
constexpr const char* kText = "This is a test to check why the string is palyed twice";
constexpr const char* kOutput = "ondine08.au";
constexpr int kLastText = 19;

// Going through intptr_t widens the int to pointer size before the cast. The pointer is only a
// number in disguise and must not be dereferenced; CallBackSpeechEvent casts it back. Numbers
// start at 1 because 0 would be a null tag, for which CVoicepipe passes no event data.
void* tag_of(int n) { return reinterpret_cast<void*>(static_cast<intptr_t>(n)); }

// message is used as the printf format, so it must hold exactly one %d. The -1 returned becomes
// the exit status of main.
int fail(const char* message, int result) {
  std::printf(message, result);
  return -1;
}

}  // namespace

// user is the FILE that main stored in exec.User; when it is null the size is still printed but
// nothing is written.
int CallBackSpeechData(const unsigned char* data, unsigned int size, _KVX_SOUND_DATA*, void* user) {
  if (user != nullptr) std::fwrite(data, 1, size, static_cast<FILE*>(user));
  std::printf("cbDataSize -> %i\n", static_cast<int>(size));
  return 0;
}

int CallBackSpeechEvent(unsigned int event, unsigned int, _KVX_EVENT_DATA* data, void*) {
  // data is null for a text queued without a tag, which prints as -1.
  const int tag = data != nullptr ? static_cast<int>(reinterpret_cast<intptr_t>(data->Tag)) : -1;
  switch (event) {
    case KVX_EVID_TEXT_STARTED: std::printf("KVX_EVID_TEXT_STARTED [%d]\n", tag); break;
    case KVX_EVID_TEXT_DONE: std::printf("KVX_EVID_TEXT_DONE [%d]\n", tag); break;
    default: std::printf("KVX_EVID_??????\n"); break;
  }
  return 0;
}

int main() {
  HSERVER server = nullptr;
  int r = kvxCreateServerContext(2, 0, "127.0.0.1", &server);
  if (r != 0) return fail("ERROR: kvxCreateServerContext return  %d \n", r);
  std::printf("Connected\n");

  std::printf("Creating dispatcher...   ");
  HDISPATCH dispatcher = nullptr;
  r = kvxCreateDispatcher(&dispatcher);
  if (r != 0) return fail("ERROR: kvxCreateDispatcher return  %d \n", r);
  std::printf("Dispatcher created\n");
  std::printf("\n");

  std::printf("Channel 1 initialising with %s ... ", kVoice);
  unsigned long id = 0;
  // This yields only an id. Starting, adding text and unlocking need the handle that
  // kvxLockChannel makes from it, while kvxCloseChannel takes the id again.
  r = kvxInitChannel(server, kVoice, 0, 0, dispatcher, &id);
  if (r != 0) return fail("ERROR: kvxInitChannel return  %d \n", r);
  std::printf("Channel 1 initialised\n");

  std::printf("Channel 1 locking...   ");
  HCHANNEL channel = nullptr;
  r = kvxLockChannel(server, id, dispatcher, &channel);
  if (r != 0) return fail("ERROR: kvxLockChannel return  %d \n", r);
  std::printf("Channel 1 locked\n");
  std::printf("\n");

  std::printf("Text 1 adding...   ");
  _KVX_EXEC_DATA exec{};
  exec.SpeechData = CallBackSpeechData;
  exec.SpeechEvent = CallBackSpeechEvent;
  exec.Reserved1 = 0;
  exec.Reserved2 = 1;
  // With no buffer and no space given, CVoicepipe registers no application buffer and reports
  // kDefaultFreeSpace to the server.
  exec.Sound.FreeSpace = 0;
  exec.Sound.Buffer = nullptr;

  // Opened before the start, because the callback needs the file as soon as audio arrives.
  FILE* output = std::fopen(kOutput, "wb");
  if (output == nullptr) {
    std::printf("ERROR:PERMISSION DENIED\n");
  } else {
    exec.User = output;
    std::printf("Channel 1 executing...   ");
    r = kvxStartChannel(channel, &exec);
    // Only negative results are errors: the queue is still empty here, and CVoicepipe::Start
    // answers that with 10.
    if (r < 0) {
      std::fclose(output);
      return fail("ERROR: kvxExecChannel return  %d \n", r);
    }
    std::printf("Channel 1 Executed\n");
  }

  std::printf("\n");
  std::printf("Text 1 adding...   ");
  // A started channel with an empty queue counts as running, so CVoicepipe::AddText tries to send
  // this text at once. The next one waits in the queue while the channel is busy.
  r = kvxAddText(channel, kText, tag_of(1));
  if (r != 0) return fail("ERROR: kvxAddText return  %d \n", r);
  std::printf("Text 1 added\n");
  r = kvxAddText(channel, kText, tag_of(2));
  if (r != 0) return fail("ERROR: kvxAddText return  %d \n", r);
  std::printf("Text 2 added\n");

  int n = 3;
  int handled = 0;
  while (keepProcessing) {
    // Pumping the dispatcher is what brings audio and events to the callbacks, so the loop must
    // keep calling it while texts are being spoken.
    r = kvxGetandProcess(dispatcher, 1000);
    if (r == KVX_OK) {
      ++handled;
      // Every tenth handled event queues one more text, until n passes kLastText.
      if (handled % 10 == 0 && n <= kLastText) {
        kvxAddText(channel, kText, tag_of(n));
        std::printf("Text %d added\n", n);
        ++n;
      }
    } else if (r == KVX_NO_EVENT) {
      // Idle passes also advance n, so the loop ends even if the server stays silent: starting
      // from 3, the seventeenth pass without an event makes n 20 and stops it.
      ++n;
      if (n > kLastText) {
        keepProcessing = 0;
      } else {
        kvxAddText(channel, kText, tag_of(n));
        std::printf("Text %d added\n", n);
      }
    } else {
      keepProcessing = 0;
    }
  }
  // exec.User still holds this pointer, so main must not pump the dispatcher after this point.
  if (output != nullptr) std::fclose(output);

  // Teardown runs opposite to the setup: the channel goes while its dispatcher and server still
  // exist, then the dispatcher, and the server context last.
  std::printf("Channel 1 unlocking...   ");
  r = kvxUnlockChannel(channel);
  if (r != 0) return fail("ERROR: kvxUnlockChannel return  %d \n", r);
  std::printf("Channel 1 unlocked\n");
  std::printf("Channel 1 closing...   ");
  r = kvxCloseChannel(server, id);
  if (r != 0) return fail("ERROR: kvxCloseChannel return  %d \n", r);
  std::printf("Channel 1 closed\n");
  std::printf("Dispatcher deleting...   ");
  r = kvxDeleteDispatcher(dispatcher);
  if (r != 0) return fail("ERROR: kvxDeleteDispatcher return  %d \n", r);
  std::printf("Dispatcher Deleted\n");
  std::printf("Disconnecting...   ");
  r = kvxReleaseServerContext(server);
  if (r != 0) return fail("ERROR: kvxReleaseServerContext return  %d \n", r);
  std::printf("Disconnected\n");
  return 0;
}
