// The Italian tagger ieti: gathers the helper items of a sentence, tags
// every word and punctuation token when the sentence is complete and sends
// everything on in input order. On a voice that is not Italian every item
// passes through unchanged.
#include "arnello/etichettatore/ieti_lexicon.h"
#include "arnello/etichettatore/ieti_tagging.h"
#include "arnello/etichettatore/sentence_buffer.h"
#include "global/appl/standard.h"
#include "global/syc/sykimpl.h"

namespace {

constexpr const char* kText = "ieti   2.0     21/04/98 (tagger - Italian)";

constexpr SentenceBufferLimits kLimits = {
    500,             // cell lists
    37,              // items per turn
    {SYC_ITA_HLP, 0},
    true,            // user exceptions merge into the newest word
    "arnello/etichettatore/syc_eti",
};

class IetiCtx final : public SentenceBuffer {
 public:
  static constexpr const char* kSource = "arnello/etichettatore/syc_eti";

  IetiCtx() : SentenceBuffer(kLimits) {}

  bool Open(SycTask* task, int32_t* voices, int /*argc*/, char** /*argv*/) {
    m_engine = task->engine;
    if (!open_buffer(task, voices)) return false;
    SycMsg(m_engine, SYC_LVL_TRACE, "Module %s, Acces et chargements Locaux :\n", module_short_name(m_engine, kText));
    SycMsg(m_engine, SYC_LVL_TRACE, "%s", "\tlexicon:\t");
    return m_lexicon.open(m_engine, kText);
  }
  void Step(SycTask* task) { step(task); }
  int Intr(SycTask* task, int code, void* argument) { return interrupt(task, code, argument); }

 protected:
  void process_sentence(SycTask* task) override {
    ieti_tag_sentence(task, *this, m_lexicon.lexicon(), kSource);
    done_sentence();
  }

 private:
  SycProcess* m_engine = nullptr;
  IetiLexiconHold m_lexicon;
};

}  // namespace

SycModuleDesc ieti_module_desc() { return syc::ModuleRow<IetiCtx>(kText); }
