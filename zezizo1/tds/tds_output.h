// The signal module's output: 16-bit samples gathered in the current
// SYC_SIG item (at most 16000 samples) and written out in blocks, keeping
// back only the samples that the overlap-add may still change.
#pragma once

#include <cstdint>

#include "global/syc/sykimpl.h"
#include "zezizo1/app/item_port.h"

inline constexpr int TDS_OUT_CAPACITY = 16000;  // samples of one SYC_SIG

// Positions in the current block (samples).
struct TdsMarks {
  int32_t position;    // samples written
  int32_t last;        // start of the last synthesis period
  int32_t before_last; // start of the one before it
};

class TdsOutput {
 public:
  TdsOutput(ItemPort* port, SycProcess* engine);
  ~TdsOutput();
  TdsOutput(const TdsOutput&) = delete;
  TdsOutput& operator=(const TdsOutput&) = delete;

  // Takes the first block; false after a message.
  bool Start();

  // Room for a synthesis period of t samples (1..capacity): when the block
  // is full the samples before keep_from go out (keep_from is lowered to
  // the start of the period before the last when the rest would not leave
  // room). false after a message when no new block could be had.
  bool Reserve(int t, int32_t keep_from);
  // Appends a synthesis period of t samples (Reserve first) and returns
  // where to write them.
  int16_t* Append(int t);

  // Writes out everything before the last two synthesis periods (a passing
  // item then follows all the audio that can no longer change).
  bool EmitPartial();
  // Writes out everything.
  bool EmitFinal();
  // Drops the samples gathered and not written out (a purge: they belong
  // to a text that is no longer spoken); the block is kept for the next.
  void Clear();

  const TdsMarks& marks() const { return m_marks; }
  // Restores positions saved earlier in the same block (a take-back).
  void Restore(const TdsMarks& saved) { m_marks = saved; }
  int16_t* samples() { return m_samples; }
  // Samples written out since the last call, to lower saved positions.
  int32_t TakeShift();

 private:
  bool emit_from(int32_t keep_from);
  bool take(SycItem* item);

  ItemPort* m_port;
  SycProcess* m_engine;
  SycItem m_item{SYC_SIG, 0, 0};
  int16_t* m_samples = nullptr;
  TdsMarks m_marks{0, 0, 0};
  int32_t m_shift = 0;
};
