// The Dutch duration and pitch module ddvf: for each sentence record
// (SYC_DUT_HLP) of dg2p it computes the durations and pitch targets
// (dvf_prosody.h) and sends them as one SYC_DVF_HLP record ahead of the
// sentence's other items, which it holds until then. Items of a voice
// that is not Dutch pass unchanged.
#include "lowmarsh/dvf/ddvf.h"

#include <memory>
#include <vector>

#include "lowmarsh/common/dutch_module.h"
#include "lowmarsh/dvf/dvf_prosody.h"

namespace {

constexpr int kHeld = 100;
constexpr int kHeldTrigger = 98;  // more held items compute the sentence
constexpr int kStatus = 2336;

struct DdvfCtx : DutchModule<DdvfCtx> {
  static constexpr const char* kSource = "lowmarsh/dvf/ddvf_module";

  std::vector<SycItem> held;
  bool pending = false;
  std::unique_ptr<G2pSentence> sentence;
  std::unique_ptr<DvfRecord> record;

  ~DdvfCtx() { Drop(); }

  bool Open(SycTask* t, int32_t* uses, int, char**) {
    open_voices(t, uses);
    sentence = std::make_unique<G2pSentence>();
    record = std::make_unique<DvfRecord>();
    held.reserve(kHeld);
    return true;
  }

  void Finish() { compute_and_send(); }

  void Drop() {
    release_held();
    pending = false;
  }

  void Handle(SycItem& item) {
    if (item.kind == SYC_DUT_HLP && item.length != 0) {
      // A second record before the first was computed: the first goes first.
      if (pending) compute_and_send();
      if (SycItemSize(item) != static_cast<int>(sizeof(G2pSentence)) ||
          SycRead(task, sentence.get(), static_cast<int>(sizeof(G2pSentence))) != static_cast<int>(sizeof(G2pSentence))) {
        SycMsgWhere(task, kSource, __LINE__);
        SycMsg(task->engine, SYC_LVL_PERTE, "ERREUR SycRead\n");
        SycRelease(task, &item);
        SycPutFin(task, kStatus);
        return;
      }
      pending = true;
      SycRelease(task, &item);
      return;
    }
    if (item.length != 0) SycKeep(task, &item);
    held.push_back(item);
    if (!pending) send_held();
    if (static_cast<int>(held.size()) > kHeldTrigger) compute_and_send();
  }

 private:

  void compute_and_send() {
    if (pending) {
      const int status = dvf_sentence(*sentence, DvfSettings{}, record.get());
      if (status == DVF_OK) {
        SycItem out = SycItemWithPayload(SYC_DVF_HLP, static_cast<int16_t>(sizeof(DvfRecord)), record.get());
        SycPut(task, &out);
      } else {
        SycMsgWhere(task, kSource, __LINE__);
        SycMsg(task->engine, SYC_LVL_ATTENTION, "ddvf: sentence prosody failed (%s), its phonemes are dropped\n",
               dvf_status_text(status));
      }
    }
    pending = false;
    send_held();
  }

  void send_held() {
    for (SycItem& h : held) SycPut(task, &h);
    held.clear();
  }

  void release_held() {
    if (task != nullptr)
      for (SycItem& h : held) SycRelease(task, &h);
    held.clear();
  }
};

}  // namespace

SycModuleDesc ddvf_module_desc() { return syc::ModuleRow<DdvfCtx>("ddvf   1.0    "); }
