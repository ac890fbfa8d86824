// The Italian transcriber ipho: gathers the tagged helper items of a
// sentence, gives every word its stressed transcription when the sentence
// is complete and sends each helper record on twice, for the unit-selection
// back end (SYC_YYY_HLP) and for the Italian prosody (SYC_ITA_HLP). On a
// voice that is not Italian every item passes through unchanged.
#include "arnello/fonetisore/ipho_sentence.h"
#include "global/syc/sykimpl.h"

namespace {

constexpr const char* kText = "ipho\t2.0     21/04/98 (transcriber - italiano)";

constexpr SentenceBufferLimits kLimits = {
    750,  // cell lists
    251,  // items per turn
    {SYC_YYY_HLP, SYC_ITA_HLP},
    false,  // user exceptions pass on like any other item
    IPHO_SOURCE,
};

class IphoCtx final : public SentenceBuffer {
 public:
  static constexpr const char* kSource = IPHO_SOURCE;

  IphoCtx() : SentenceBuffer(kLimits) {}

  bool Open(SycTask* task, int32_t* voices, int /*argc*/, char** /*argv*/) { return open_buffer(task, voices); }
  void Step(SycTask* task) { step(task); }
  int Intr(SycTask* task, int code, void* argument) { return interrupt(task, code, argument); }

 protected:
  void process_sentence(SycTask* task) override {
    ipho_transcribe_sentence(task, *this);
    done_sentence();
  }
};

}  // namespace

SycModuleDesc ipho_module_desc() { return syc::ModuleRow<IphoCtx>(kText); }
