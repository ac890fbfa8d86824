// The unit matcher module appr: the first module of the diphone back end.
//
// It reads phonemes with their prosody (SYC_PHO) from a language engine,
// gathers them into chunks, rewrites each chunk into phones of the current
// voice's unit dictionary with the voice's rule file, chooses the units
// that cover it, and writes a SYC_PHO per dictionary phone followed, where
// a unit begins, by the SYC_UAC_ID naming the unit. It owns its channel's
// voices: it loads their data, switches between them on SYC_VOX and
// announces each switch with SYC_VOX and SYC_C_UAC.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "global/syc/sykimpl.h"
#include "zezizo1/app/buffer.h"
#include "zezizo1/app/dic_app.h"

// SYC_C_UAC values announcing a voice's units.
inline constexpr int32_t APP_UAC_DIPHONES = 3;
inline constexpr int32_t APP_UAC_HNM = 896;

// The module's task context.
class AppMatcher {
 public:
  static constexpr const char* kSource = APP_SOURCE_SYC_APP;

  // Opens the channel's voices (flags per voice of the voice table: 0 not
  // used, 1 the standard voice, 2 loaded at open, 3 loaded while current),
  // creates the buffers and selects the standard voice. False after a
  // message.
  bool Open(SycTask* task, int32_t* voices, int argc, char** argv);
  // One item step of the loop.
  void Step(SycTask* task);
  // SYC_INT_CLEAR and SYC_INT_RESET.
  int Intr(SycTask* task, int code, void* argument);
  ~AppMatcher();

  // Selects a voice (with the fallback chain when it cannot be loaded);
  // 1, or 0 when no voice could be kept or the one kept is not usable.
  int select_voice(int voice);
  int current_voice() const { return m_current; }
  bool active() const { return m_active; }

 private:
  enum class End { Done, Waiting, Failed };

  bool usable(int voice) const;
  int fallback(int previous);
  bool try_voice(int voice, const char* kept, const char* lost, int level);
  void announce(int voice);
  End end_chunk(SycItem* item, bool pending);
  void handle(SycItem item, bool pending);
  void check_codes(SycItem* item);
  void keep(SycItem* item, bool pending);
  void append(SycItem item);

  SycTask* m_task = nullptr;
  SycProcess* m_engine = nullptr;
  int m_standard = -1;
  std::vector<bool> m_usable;
  bool m_active = false;
  int m_current = -1;
  int m_announce = -1;  // a voice whose announcement waits for the output
  std::unique_ptr<AppVoiceTable> m_voices;
  std::unique_ptr<TaskItemPort> m_port;
  std::unique_ptr<AppChunker> m_chunker;
};

// The module's registry row (descriptor text APPR_TEXT).
SycModuleDesc appr_module_desc();
