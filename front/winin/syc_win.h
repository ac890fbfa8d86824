// The text input module wininput: the first task of every channel's front
// end. It reads no items; it takes the client's text from the channel's
// engine bridge and writes it as text items, each text followed by a flush,
// with the generation marks that separate the text before a reset from the
// text after it, and the channel's starting voice at open.
//
// The bridge and its locks belong to the engine channel, which the module
// reaches through the engine's host (global/syc/sychost.h); the module only
// sets the bridge's parameter defaults at its global initialisation.
#pragma once

#include <cstdint>

#include "global/syc/sykimpl.h"

// Bytes of client text taken from the bridge at a time (terminator included).
inline constexpr int WININPUT_TEXT_SIZE = 512;
// A control record: i32 control code, then at most 259 characters and a NUL.
inline constexpr int WININPUT_CONTROL_TEXT_SIZE = 260;
inline constexpr int WININPUT_CONTROL_RECORD_SIZE = 4 + WININPUT_CONTROL_TEXT_SIZE;
inline constexpr int WININPUT_CONTROL_KIND = 57;        // control string with text
inline constexpr int WININPUT_CONTROL_EMPTY_KIND = 58;  // control string without text
inline constexpr int WININPUT_CONTROL_BIT = 0x80;       // BridgeGetText result of a control string

// The module's own data (one per task), run by the module kit.
struct WininputCtx {
  SycTask* task;
  int32_t voice;        // index of the channel's voice
  int32_t coding;       // always 0: the value of the initial SYC_ALPHA
  int32_t last_result;  // last BridgeGetText result; 1 after an empty read or the end
  int32_t input_ended;  // the bridge reported the end of the input
  int16_t generation;   // negative: a generation mark is due, with the absolute value

  static constexpr const char* kSource = "front/winin/syc_win";
  // Sets the bridge's parameter defaults.
  static int InitGlobal(int32_t* declaration, int argc, char** argv, SycProcess* engine);
  // Forces the null input method and writes the channel's voice, the
  // coding and the first generation mark.
  bool Open(SycTask* owner, int32_t* voices, int argc, char** argv);
  // One read step: a generation mark when due, then the next piece of
  // client text (or a control string, a wait, or the end of the input).
  void Step(SycTask* owner);
  // Clear and reset: the pending text is dropped and a new generation
  // begins; a reset names the voice to go on with.
  int Intr(SycTask* owner, int code, void* argument);
};

// The module's registry row (descriptor text "wininput").
SycModuleDesc wininput_module_desc();
