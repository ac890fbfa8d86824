// The prosody-to-unit module `pro2pro`: the first module of the
// unit-selection back end, behind a language's prosody module.
//
// It collects phonemes with their prosody (SYC_PHO), pauses, word helper
// records (SYC_YYY_HLP, consumed) and the items among them up to a flush
// point (a voice change, a flush, the end, a group mark), then emits them
// chunk by chunk: phonemes rewritten by the voice's concatenation rules,
// pauses and, for POLYPHONE voices, the multi-layer records the unit
// selection reads. While the current voice is not declared for the
// channel everything passes through.
#pragma once

#include <memory>
#include <string>

#include "tessara/lib_rule/us_voices.h"
#include "tessara/pro2pro/p2p_chunk.h"

class P2pModule {
 public:
  static constexpr const char* kSource = P2P_SOURCE_SYC_P2P;

  bool Open(SycTask* task, int32_t* voices, int argc, char** argv);
  void Step(SycTask* task);
  int Intr(SycTask* task, int code, void* argument);
  ~P2pModule();

 private:
  int select_voice(int voice);
  void handle_flush_point(SycItem item);
  void collect(SycItem item);

  SycTask* m_task = nullptr;
  SycProcess* m_engine = nullptr;
  std::unique_ptr<UsVoices> m_voices;
  std::unique_ptr<P2pChunker> m_chunker;
  std::unique_ptr<RuleEnv> m_rules;
  UsAnnouncer m_announcer;
};

SycModuleDesc pro2pro_module_desc();
