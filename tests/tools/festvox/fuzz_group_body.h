// The body of the group-file fuzz target, also run on its seed corpus by
// the suite: open the bytes as a group file, read its first diphones and
// rebuild their waveforms.
#pragma once

#include <cstddef>
#include <cstdint>

int FuzzGroupFile(const uint8_t* data, size_t size);
