// The unit selection module `selection`: the second module of the
// unit-selection back end, between pro2pro and hnm.
//
// It buffers the phonemes (SYC_PHO), multi-layer records and the items
// among them up to a flush point (a pause, a group mark, a flush, a voice
// change, the end) or the 250th phoneme, chooses recorded units for the
// buffer from the current voice's unit dictionary, and writes the buffer
// back out with a unit request (SYC_UAC_ID, or SYC_UAC_ID2 for POLYPHONE
// voices) behind each phoneme that starts a unit, about ten items per turn.
// It owns the channel's voices for the selection (SYC_VOX, SYC_C_UAC on a
// switch) and consumes the selection parameters (SYC_PRE_SELECT,
// SYC_SELECT) and cost parameters (SYC_COST_FCT) the front end sends.
#pragma once

#include <memory>
#include <vector>

#include "global/syc/sykimpl.h"
#include "tessara/selection/sel_search.h"
#include "tessara/selection/sel_voice.h"

// SYC_FIN statuses of the module.
inline constexpr int SEL_FIN_VOICE = 1712;   // voice lost, request output, unit type, target memory
inline constexpr int SEL_FIN_SELECT = 1728;  // search, rules, buffer growth
inline constexpr int SEL_FIN_APPEND = 1;     // failed append or write-out

// Buffered phonemes that close the buffer, and items written per turn.
inline constexpr int SEL_MAX_PHONEMES = 249;
inline constexpr int SEL_OUTPUT_SLICE = 10;

class SelModule {
 public:
  static constexpr const char* kSource = SEL_SOURCE_SYC_SEL;

  bool Open(SycTask* task, int32_t* voices, int argc, char** argv);
  void Step(SycTask* task);
  int Intr(SycTask* task, int code, void* argument);
  ~SelModule();

 private:
  int select_voice(int voice);
  int reset_voice(int voice);
  void clear();
  void handle(SycItem item, bool reread);
  bool select_and_write(SycItem* item);
  void flush_point(SycItem item, bool reread);
  void hold(SycItem item, bool reread);
  int append(SycItem item);
  int select_units();
  int output();
  void reset_buffer();
  bool empty() const { return m_buffer.empty(); }

  SycTask* m_task = nullptr;
  SycProcess* m_engine = nullptr;
  std::unique_ptr<SelVoices> m_voices;
  SelVoiceView m_view;
  std::unique_ptr<RuleEnv> m_rules;
  UsAnnouncer m_announcer;
  bool m_has_held = false;
  SycItem m_held{};
  std::vector<SelEntry> m_buffer;
  size_t m_out_pos = 0;
  bool m_pending = false;
  int m_phonemes = 0;
  int m_rule_entries = 0;
};

SycModuleDesc selection_module_desc();
