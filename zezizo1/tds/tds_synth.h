// Unit synthesis by pitch-synchronous overlap-add: every analysis period of
// a unit (between two of its pitch marks) yields the synthesis periods its
// factors ask for, and consecutive units are joined so that the speech runs
// on without a break:
//   - a unit followed by another (position 1 or 2) holds back its last
//     analysis period; the next unit writes it, as a plain continuation
//     inside a sequence (2) or through crossfaded segments across sequences
//     (1);
//   - the first unit of a stretch fades in, the last (position 0) fades out
//     and writes the whole stretch out;
//   - when a unit's last period gets no synthesis period while its unit
//     has written, the last written one is taken back and held instead.
#pragma once

#include <cstdint>
#include <vector>

#include "global/syc/sykimpl.h"
#include "zezizo1/rgl/uac_items.h"
#include "zezizo1/tds/psola.h"
#include "zezizo1/tds/tds_output.h"

// One unit being synthesised: its factor item and its signal.
struct TdsUnit {
  uint8_t position = 0;
  int32_t count = 0;  // marks
  int16_t duration[UAC_FAC_MAX_MARKS];
  int16_t pitch[UAC_FAC_MAX_MARKS];
  int32_t marks[UAC_FAC_MAX_MARKS];
  int16_t voiced[UAC_FAC_MAX_MARKS];
  const int16_t* signal = nullptr;  // samples from the unit's start
  int32_t samples = 0;              // readable samples (last mark + 1)
  std::vector<int16_t> own;         // the samples when they were converted or copied here

  int32_t period(int k) const { return marks[k + 1] - marks[k]; }
};

class TdsSynth {
 public:
  // windows: the window table; module: the name the messages give.
  TdsSynth(SycProcess* engine, const char* module, TdsOutput* out, const uint8_t* windows);

  // Synthesises unit after prev (null when there is none). Returns true when
  // the unit wrote output or holds a period: it then becomes the previous
  // unit. false with *failed set when the output could not go on.
  bool Synthesize(const TdsUnit* prev, const TdsUnit& unit, bool* failed);
  // Forgets the join state (a new stretch starts with the next unit).
  void Clear();
  // Whether the previous unit holds a period for the next one.
  bool holding() const { return m_held.valid; }

 private:
  // A segment read from a pitch mark: forward for the left segment of a
  // synthesis period, backward (ending at the mark) for the right one.
  struct Segment {
    const int16_t* at;
    int32_t limit;  // samples the segment may use
  };
  struct Held {
    bool valid = false;
    int32_t index = 0;       // analysis period of the previous unit
    TdsPeriods periods{};
    int32_t left_mark = 0;   // where its first left segment starts
    bool taken_back = false;
  };
  enum class Join { kNew, kContinue, kCross };

  Segment from(const TdsUnit& u, int mark) const;
  Segment ending(const TdsUnit& u, int mark) const;
  bool write(int t, Segment left, Segment right);
  bool write_periods(const TdsPeriods& s, int j, Segment left, Segment right, Segment next_left, Segment next_right);
  bool write_held(const TdsUnit& prev, const TdsUnit& u, int k, Join join, Segment* first_left);
  void build_cross(const TdsUnit& prev, const TdsUnit& u, int k, int m);
  void fade_in_first(int t);
  void fade_out_last();
  void save();
  void take_back();
  bool report_lengths(int t, int len_l, int len_r);

  SycProcess* m_engine;
  const char* m_module;
  TdsOutput* m_out;
  const uint8_t* m_windows;
  Held m_held;
  int16_t m_carried = 0;
  bool m_fade_in = true;  // the next synthesis period starts a stretch
  bool m_failed = false;  // the output could not take a new block

  // Before the last written analysis period of the current unit.
  TdsMarks m_saved{0, 0, 0};
  Held m_saved_held;  // what it would hold if taken back
  bool m_saved_valid = false;

  PsolaWindowScratch m_left_window;
  PsolaWindowScratch m_right_window;
  PsolaWindowScratch m_fade_window;
  int16_t m_x[PSOLA_MAX_PERIOD];  // cross-sequence right segment, its tail
  int32_t m_x_len = 0;
  int16_t m_y[PSOLA_MAX_PERIOD];  // cross-sequence left segment, its head
  int32_t m_y_len = 0;
};
