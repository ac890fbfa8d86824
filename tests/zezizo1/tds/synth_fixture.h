// Overlap-add fixtures: pulse-train units, an output port that keeps the
// samples written, and the pulse positions of a signal.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "tests/bench/test_engine.h"
#include "tests/zezizo1/app/heap_port.h"
#include "zezizo1/tds/psola.h"
#include "zezizo1/tds/tds_output.h"
#include "zezizo1/tds/tds_synth.h"

namespace tds_test {

inline constexpr int16_t kPulse = 20000;

// Keeps the samples of every SYC_SIG written, in order.
class SignalPort : public app_test::HeapPort {
 public:
  int put(SycItem* item) override {
    if (item->kind == SYC_SIG && item->length != 0) {
      const auto* s = reinterpret_cast<const int16_t*>(SycItemPayload(*item));
      samples.insert(samples.end(), s, s + SycItemSize(*item) / 2);
      ++blocks;
    }
    return HeapPort::put(item);
  }
  std::vector<int16_t> samples;
  int blocks = 0;
};

// The window table of the engine.
inline std::vector<uint8_t> window_table() {
  std::vector<uint8_t> t(psola_table_size(PSOLA_WINDOW_MIN, PSOLA_WINDOW_MAX));
  psola_table_build(t.data(), PSOLA_WINDOW_MIN, PSOLA_WINDOW_MAX);
  return t;
}

// A unit of `periods` periods of `period` samples with a decaying pulse at
// every mark; all factors `pitch` and `duration`.
inline std::unique_ptr<TdsUnit> pulse_unit(int periods, int period, int pitch = 2048, int duration = 2048,
                                           uint8_t position = UAC_POS_LAST_OF_STRETCH) {
  auto u = std::make_unique<TdsUnit>();
  u->position = position;
  u->count = periods + 1;
  for (int i = 0; i <= periods; ++i) {
    u->marks[i] = i * period;
    u->voiced[i] = 1;
  }
  for (int i = 0; i < periods; ++i) {
    u->pitch[i] = static_cast<int16_t>(pitch);
    u->duration[i] = static_cast<int16_t>(duration);
  }
  u->samples = periods * period + 1;
  u->own.assign(static_cast<size_t>(u->samples), 0);
  for (int i = 0; i <= periods; ++i)
    for (int j = 0; j < 8 && i * period + j < u->samples; ++j)
      u->own[static_cast<size_t>(i * period + j)] = static_cast<int16_t>(kPulse >> j);
  u->signal = u->own.data();
  return u;
}

// Positions of the samples that stand above their neighbours and above a
// quarter of the pulse.
inline std::vector<int> pulse_positions(const std::vector<int16_t>& s) {
  std::vector<int> at;
  for (size_t i = 0; i < s.size(); ++i) {
    const int v = s[i];
    const bool peak = v > kPulse / 4 && (i == 0 || v > s[i - 1]) && (i + 1 == s.size() || v >= s[i + 1]);
    if (peak) at.push_back(static_cast<int>(i));
  }
  return at;
}

inline std::vector<int> intervals(const std::vector<int>& at) {
  std::vector<int> d;
  for (size_t i = 1; i < at.size(); ++i) d.push_back(at[i] - at[i - 1]);
  return d;
}

// A synthesiser on a recording port.
class SynthBench {
 public:
  SynthBench() : m_table(window_table()), m_out(&port, engine.get()), m_synth(engine.get(), "tds", &m_out, m_table.data()) {
    m_out.Start();
  }
  // Synthesises the units in turn as the module does: a unit that wrote
  // becomes the previous one.
  void run(const std::vector<const TdsUnit*>& units, bool partial_between = false) {
    for (const TdsUnit* u : units) {
      bool failed = false;
      if (m_synth.Synthesize(m_prev, *u, &failed)) m_prev = u;
      if (u->position == UAC_POS_LAST_OF_STRETCH) m_prev = nullptr;
      if (partial_between) m_out.EmitPartial();
    }
  }
  void finish() { m_out.EmitFinal(); }
  // What the module does on a purge: the synthesiser and its output start
  // afresh.
  void purge() {
    m_prev = nullptr;
    m_synth.Clear();
    m_out.Clear();
  }
  TdsOutput& out() { return m_out; }

  kvx::test::TestEngine engine;
  SignalPort port;

 private:
  std::vector<uint8_t> m_table;
  TdsOutput m_out;
  TdsSynth m_synth;
  const TdsUnit* m_prev = nullptr;
};

}  // namespace tds_test
