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
  LineReader(SycProcess* engine, FILE* stream) : m_engine(engine), m_stream(stream) {}
  // The next logical line, or null at the end.
  const char* next() { return fgetuns(m_engine, m_buffer, sizeof m_buffer, m_stream); }

 private:
  SycProcess* m_engine;
  FILE* m_stream;
  char m_buffer[DICOPHON_LINE_SIZE];
};

// Opens the access record's file as text; null when it cannot be opened.
FILE* open_text(const SycStad* stad);

// Runs a text loader: opens the record's file, takes a zeroed block of
// `size` bytes in the segment and lets fill(reader, block) read the file
// into it. On success the record is loaded with the block's offset; on any
// failure (reported with the two texts, "%s" the path, or by fill) the
// block is given back and the record marked failed. 1 or 0.
template <typename Record, typename Fill>
int load_text(SycProcess* engine, int segment, SycStad* stad, const char* open_text_msg,
              const char* alloc_msg, Fill fill) {
  FILE* stream = open_text(stad);
  int32_t offset = 0;
  bool ok = false;
  if (stream == nullptr) {
    SycMsg(engine, SYC_LVL_ATTENTION, open_text_msg, stad->path);
  } else {
    offset = SycStaticDataCalloc(engine, segment, 1, sizeof(Record));
    auto* record = static_cast<Record*>(SycStaticDataAddr(engine, segment, offset));
    if (record == nullptr) {
      SycMsg(engine, SYC_LVL_ATTENTION, alloc_msg, stad->path);
    } else {
      LineReader reader(engine, stream);
      ok = fill(reader, record);
    }
    std::fclose(stream);
  }
  if (!ok) {
    if (offset != 0) SycStaticDataFree(engine, segment, offset);
    stad->state = SYC_STAD_FAILED;
    stad->handle = 0;
    return 0;
  }
  stad->handle = offset;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

// The versioned forms, by their first line (0 for none).
int descriptor_form(const char* first_line);

}  // namespace dicophon
