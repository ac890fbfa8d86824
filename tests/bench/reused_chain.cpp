// Chains kept for many inputs (see reused_chain.h).
#include "tests/bench/reused_chain.h"

#include <malloc.h>

#include <algorithm>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kvx::test {

namespace {

// Setups an input may choose among (a voice, a coding, a prosody kind ...):
// beyond this many the chain used least recently is dropped.
constexpr size_t kMostChains = 48;

class ReusedChain {
 public:
  explicit ReusedChain(const ChainSetup& setup) : m_bench(999, setup.voices, false) {
    m_started = m_bench.InitReusable(ChainChannels(setup), setup.args);
    m_bench.KeepLogInMemory();
  }

  // The tasks are opened again at the end of each run rather than at the
  // start of the next, and the fed script and the recorded items are let go
  // of, so that what a run allocates is freed within it: the fuzzer counts
  // allocations per input, and an input that ends with more blocks than it
  // began with is run a second time for a leak check.
  ChainRun Run(Script script, int16_t record, bool payloads) {
    ChainRun run;
    run.started = m_started;
    if (m_started) {
      feed_script() = std::move(script);
      recorded_items().clear();
      set_recorded_kind(record);
      set_recorded_payloads(payloads);
      m_bench.Exec();
      set_recorded_kind(kRecordAll);
      set_recorded_payloads(false);
      if (payloads) {
        run.items = std::move(recorded_items());
      } else {
        run.items.reserve(recorded_items().size());
        for (const std::string& item : recorded_items()) run.items.push_back(Compact(item));
      }
      Script().swap(feed_script());
      std::vector<std::string>().swap(recorded_items());
    }
    run.log = m_bench.Log();
    if (m_started) m_started = m_bench.Reopen();
    return run;
  }

 private:
  EngineBench m_bench;
  bool m_started = false;
};

// Every input allocates and frees much the same heap: the process keeps it
// rather than giving its top back to the system after each input and
// faulting it in again at the next (a third of the Brazilian chain's time,
// whose phrase holds some 2,000 payload blocks). Without effect under
// AddressSanitizer, whose allocator is its own.
void KeepHeapBetweenInputs() {
  static const bool kept = [] {
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
    return true;
  }();
  static_cast<void>(kept);
}

std::string Key(const ChainSetup& setup) {
  std::string key = setup.modules + '\n' + setup.voice + '\n' + setup.options + '\n' + setup.synthesis + '\n' +
                    setup.voices + '\n';
  for (const std::string& a : setup.args) key += a + '\t';
  return key;
}

}  // namespace

ChainRun RunReusedChain(const ChainSetup& setup, Script script) {
  // The chains by setup, the one used last first.
  KeepHeapBetweenInputs();
  static std::list<std::pair<std::string, std::unique_ptr<ReusedChain>>> chains;
  const std::string key = Key(setup);
  auto found = std::find_if(chains.begin(), chains.end(), [&](const auto& chain) { return chain.first == key; });
  if (found != chains.end()) {
    chains.splice(chains.begin(), chains, found);
  } else {
    if (chains.size() >= kMostChains) chains.pop_back();
    chains.emplace_front(key, std::make_unique<ReusedChain>(setup));
  }
  return chains.front().second->Run(std::move(script), setup.record, setup.payloads);
}

}  // namespace kvx::test
