// The audio output module waveout: the last task of every synthesis chain.
// It takes signal, silence, synchronisation and notification items and
// hands audio and events to the channel's client through its audio
// output (the channel's, global/syc/sycaudio.h); it never passes items
// downstream.
//
// Options: -n rate (Hz, or kHz below 50; default 8000) and -k coding
// (l linear, A/mic A-law, u/mu mu-law; default linear).
#pragma once

#include <cstdint>
#include <memory>

#include "global/syc/sycaudio.h"
#include "global/syc/sykimpl.h"

// What the module must wait for before it reads the next item.
enum : int {
  WVO_PENDING_ROOM = 1,   // the output was full: retry the held item
  WVO_PENDING_DRAIN = 2,  // the output must drain (flush, inserted file)
};

inline constexpr int WVO_FILE_NAME_SIZE = 264;
inline constexpr int WVO_FILE_NAME_MAX = 259;
inline constexpr int WVO_MAX_SILENCE_PIECE_MS = 500;
inline constexpr int WVO_NOTIF_TEXT_MAX = 24;

// The module's own data (one per task), run by the module kit.
struct WaveoutCtx {
  SycTask* task;
  bool output_enabled;  // cleared when the signal is neither linear nor coded
  bool paused;
  bool pending;
  int pending_kind;
  char file_name[WVO_FILE_NAME_SIZE];  // inserted audio file, recorded only
  int gain_offset;
  int volume;            // 0..32767
  SycItem held;          // an item the output refused, tried again later
  bool held_scaled;      // the held signal already carries the volume
  bool coded;            // coded harmonic-plus-noise output
  std::unique_ptr<IAudioOut> dest;  // the channel's audio output
  int rate;
  int coding;
  bool rate_warned;      // the voice's own rate differed from -n: said once

  static constexpr const char* kSource = "ecoute/waveout/syc_wvo";
  static constexpr int kRoles = SYC_ROLE_SYNCHRO | SYC_ROLE_MARK;
  // Reads -n and -k and asks the channel for its audio output.
  bool Open(SycTask* owner, int32_t* voices, int argc, char** argv);
  // One step: waits for the output while an item is pending, else handles
  // the next item.
  void Step(SycTask* owner);
  // Pause, resume, parameter changes, clear and reset.
  int Intr(SycTask* owner, int code, void* argument);
  // Drops a held item; the audio output goes with the context.
  ~WaveoutCtx();
};

// The module's registry row (descriptor text "waveout").
SycModuleDesc waveout_module_desc();

