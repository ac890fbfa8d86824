// Line reading shared by the descriptor and phone-list loaders.
#pragma once

#include <cstdio>

#include "global/appl/dicophon.h"
#include "global/appl/standard.h"
#include "global/syc/sykimpl.h"

namespace dicophon {

// Reads a descriptor file line by line with the engine's line reader.
class LineReader {
 public:
  LineReader(SycProcess* engine, FILE* stream) : engine_(engine), stream_(stream) {}
  // The next logical line, or null at the end.
  const char* next() { return fgetuns(engine_, buffer_, sizeof buffer_, stream_); }

 private:
  SycProcess* engine_;
  FILE* stream_;
  char buffer_[DICOPHON_LINE_SIZE];
};

// Opens the access record's file as text; null when it cannot be opened.
FILE* open_text(const SycStad* stad);

// The versioned forms, by their first line (0 for none).
int descriptor_form(const char* first_line);

}  // namespace dicophon
