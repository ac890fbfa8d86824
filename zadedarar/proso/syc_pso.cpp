// dpro, the German prosody module: its registry row, the voices it works
// for, open and close, the item loop on the German modules' sentence
// buffering, and interrupts.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "global/appl/vox.h"
#include "zadedarar/proso/dpro.h"

namespace {

// Runs the prosody module for one task: Open reads the options, notes which voices are German and
// creates the coder and the sentence record. Step hands items to the buffer, which calls back to
// treat a sentence, and Intr discards what is waiting. SelectVoice ties these together, because
// buffering is on only while the current voice is a German one.
struct DproTask : DproContext {
  static constexpr const char* kSource = "zadedarar/proso/syc_pso";

  ~DproTask() {
    // Open sets task back to null when it fails, so nothing is dropped for a task that did not
    // open.
    if (task != nullptr) buffer.Drop(task);
  }

  bool Open(SycTask* t, int32_t* voices, int argc, char** argv) {
    task = t;
    int index = 0;
    for (int option; (option = SycGetOpt(t->engine, argc, argv, &index)) != 0;) {
      if (option == 'd' && index + 1 < argc) debug = static_cast<int>(std::strtol(argv[++index], nullptr, 10));
    }
    const int count = std::min(SycEngineVoiceCount(t->engine), MAX_SYC_VOX);
    const SycVoice* table = SycEngineVoices(t->engine);
    int initial = -1;
    for (int i = 0; i < count && voices != nullptr; ++i) {
      // If several voices hold 1, the last one becomes the initial voice.
      if (voices[i] == 1) initial = i;
      german[i] = voices[i] >= 1 && voices[i] <= 3 && table != nullptr && table[i].language == SYC_LNG_GERMAN;
    }
    // Must come after the loop, since SelectVoice reads the german flags filled there.
    SelectVoice(initial >= 0 ? initial : vox_index(t->engine, nullptr));
    coder.reset(pso_coder_new(t->engine));
    sentence.reset(new (std::nothrow) PsoSentence);
    if (coder == nullptr || sentence == nullptr) {
      SycMsgWhere(t, kSource, __LINE__);
      SycMsg(t->engine, SYC_LVL_PERTE, "-> malloc() impossible pour les donnees propres dans SycOpen().\n");
      task = nullptr;
      return false;
    }
    // Borrowed from the coder, which must live as long as this pointer is used.
    inventory = coder->inventory;
    return true;
  }

  void SelectVoice(int index) {
    voice = index;
    // An index outside the voice table is remembered but leaves the module inactive.
    active = index >= 0 && index < std::min(SycEngineVoiceCount(task->engine), MAX_SYC_VOX) ? german[index] : 0;
    buffer.buffering = active != 0;
  }

  void Step(SycTask* t) {
    buffer.Step(t, [this](SycTask*) {
      dpro_treat_sentence(*this);
      const SycItem& flush = buffer.flushing();
      // The voice changes after the sentence is treated, so the text before the change is still
      // handled under the old voice.
      if (flush.kind == SYC_VOX) SelectVoice(SycItemValue(flush));
    });
  }

  int Intr(SycTask* t, int code, void* parameter) {
    if (code != SYC_INT_CLEAR && code != SYC_INT_RESET) return 0;
    buffer.Drop(t);
    if (code == SYC_INT_RESET && parameter != nullptr) {
      auto* index = static_cast<int32_t*>(parameter);
      // An index of 0 or more selects a voice; a negative one asks for the current voice, which is
      // written back.
      if (*index >= 0) {
        SelectVoice(*index);
      } else {
        *index = voice;
      }
    }
    return 1;
  }
};

}  // namespace

SycModuleDesc dpro_module_desc() { return syc::ModuleRow<DproTask>("dpro"); }
