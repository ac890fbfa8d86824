// One fuzz input through volgrin's binary loaders and its in-text
// commands. The first byte chooses: the rest of the bytes become f1.dat,
// d.ind, non_verb1.flx, d.dat or duration.par of the small data set (a
// channel opens or refuses the file, nothing crashes), or a text, cut to
// the 255 characters of a chunk, that volgrin_markup reads on an opened
// channel. Returns 0, or 1 on a broken bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "tests/volgrin/volgrin_run.h"

namespace volgrin_fuzz {

inline int FuzzBytes(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const kFiles[] = {"f1.dat", "d.ind", "non_verb1.flx", "d.dat", "duration.par"};
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const int choice = data[0] % 6;
  if (choice < 5) {
    volgrin_test::VolgrinChain chain(std::map<std::string, std::string>{{kFiles[choice], bytes}});
    if (chain.Init()) {
      const Canal* canal = chain.canal();
      if (canal->DictIndexCount < 0 || canal->DictIndexCount >= VOLGRIN_INDEX_RECORDS) return 1;
      if (canal->DurCount < 0 || canal->DurCount > VOLGRIN_DUR_MAX) return 1;
    }
    return 0;
  }
  static volgrin_test::VolgrinChain chain;
  static const bool opened = chain.Init();
  if (!opened) return 1;
  // A chunk of text and the one byte a line end may gain.
  char text[VOLGRIN_CHUNK + 2];
  const size_t n = std::min(bytes.size(), VOLGRIN_CHUNK);
  std::memcpy(text, bytes.data(), n);
  text[n] = '\0';
  volgrin_markup(chain.canal(), text);
  Canal* canal = chain.canal();
  if (std::strlen(text) > n) return 1;
  if (canal->SkipCount < 0 || canal->SkipCount > 1000 || !(canal->DurScale >= 0 && canal->DurScale <= 100)) return 1;
  return 0;
}

}  // namespace volgrin_fuzz
