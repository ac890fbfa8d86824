/*
 * Opens the bytes as a group file and resynthesizes up to sixteen of its diphones; a failed read
 * just moves on to the next entry.
 */
#include "tests/tools/festvox/fuzz_group_body.h"

#include <string>

#include "tools/festvox/group_file.h"
#include "tools/festvox/lpc_synth.h"

int FuzzGroupFile(const uint8_t* data, size_t size) {
  constexpr size_t kDiphones = 16;
  kvx::festvox::GroupFile group;
  std::string error;
  if (!group.open(std::string(reinterpret_cast<const char*>(data), size), &error)) return 0;
  size_t read = 0;
  for (const kvx::festvox::IndexEntry& entry : group.entries()) {
    // Bounds the work one input can cause, however long its index.
    if (read++ == kDiphones) break;
    kvx::festvox::Diphone diphone;
    if (group.read(entry, &diphone, &error)) (void)kvx::festvox::lpc_resynthesize(diphone);
  }
  return 0;
}
