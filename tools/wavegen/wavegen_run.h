// The two things wavegen does once its command line is read: turn the text
// into a WAVE file, or list the voices of a server.
#pragma once

#include <cstdio>

#include "tools/wavegen/wavegen_options.h"

namespace kvx::wavegen {

// Synthesises the text through the server and writes the WAVE file. The
// result code; on any failure after the output file was created, the file
// is removed.
int run_synthesis(const WavegenOptions& options);

// Writes the voice identifiers of the server, one a line, to out. The
// result code.
int run_listing(const WavegenOptions& options, std::FILE* out);

}  // namespace kvx::wavegen
