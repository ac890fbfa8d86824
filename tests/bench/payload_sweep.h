// Items of every named kind with short, odd-sized payloads, for the sweeps
// that check that no module reads past a payload or trusts its size. In the
// sanitizer build every payload sits in a block of its own size (the engine
// keeps no spare blocks there), so a read past one is reported where it
// happens; elsewhere a sweep catches crashes and hangs only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "global/syc/sycitemtext.h"
#include "global/syc/sycengine.h"

namespace kvx::test {

inline constexpr int kOddPayloadSizes[] = {1, 3, 5};

// The named item kinds, but those that end or steer the chain itself (null,
// end, no-op): a payload on them is the feeder's business, not a module's.
inline std::vector<int16_t> SweptKinds() {
  constexpr int kLargestKind = 1024;
  // Unknown kinds are named in an engine's buffer: a blank engine record.
  std::unique_ptr<SycProcess, decltype(&std::free)> scratch(
      static_cast<SycProcess*>(std::calloc(1, sizeof(SycProcess))), &std::free);
  std::vector<int16_t> kinds;
  for (int kind = 0; kind <= kLargestKind; ++kind) {
    const std::string name = item_kind_name(scratch.get(), SycItem{static_cast<int16_t>(kind), 0, 0});
    if (name.rfind("SYC_?_", 0) == 0 || kind == SYC_NULL || kind == SYC_FIN || kind == SYC_NOP) continue;
    kinds.push_back(static_cast<int16_t>(kind));
  }
  return kinds;
}

// The items of one kind: each odd payload (bytes that are neither text nor
// a sane number), then a flush.
template <typename Item, typename Make>
void AddOddPayloads(int16_t kind, Make make, std::vector<Item>* items) {
  for (int size : kOddPayloadSizes) items->push_back(make(kind, std::string(static_cast<size_t>(size), '\xff')));
  items->push_back(make(SYC_FLUSH, std::string()));
}

// Sweeps every kind through fresh chains: run(items) runs one and tells
// whether it reached its end (its SYC_FIN). Kinds go sixteen at a time; a
// group whose chain stopped early (a module gave up on a malformed item and
// lost the channel) goes again one kind at a time, so that no kind after the
// one that stopped it goes unswept. make(kind, payload) makes one item (an
// empty payload: the kind's value item). Returns the kinds on which a chain
// stopped.
template <typename Item, typename Make, typename Run>
std::vector<int16_t> SweepOddPayloads(Make make, Run run) {
  constexpr size_t kGroup = 16;
  const std::vector<int16_t> kinds = SweptKinds();
  std::vector<int16_t> stopped;
  for (size_t first = 0; first < kinds.size(); first += kGroup) {
    const size_t end = std::min(kinds.size(), first + kGroup);
    std::vector<Item> items;
    for (size_t k = first; k < end; ++k) AddOddPayloads(kinds[k], make, &items);
    if (run(items)) continue;
    for (size_t k = first; k < end; ++k) {
      std::vector<Item> one;
      AddOddPayloads(kinds[k], make, &one);
      if (!run(one)) stopped.push_back(kinds[k]);
    }
  }
  return stopped;
}

}  // namespace kvx::test
