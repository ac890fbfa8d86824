// Helpers of the helper-cell tests: cells written and read as text, and a
// writer task linked to a reader task by a ring.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "global/lib_ucs/yyy_cell/hlp_cell.h"
#include "global/lib_ucs/yyy_cell/yyy_cell.h"
#include "tests/bench/test_engine.h"

namespace hlp_test {

// A cell list owned by the test.
class Cell {
 public:
  Cell() : m_cell(cell_new()) {}
  ~Cell() { cell_free(m_cell); }
  Cell(const Cell&) = delete;
  Cell& operator=(const Cell&) = delete;
  cell* get() const { return m_cell; }

 private:
  cell* m_cell;
};

// The entries of a cell as "key=value" joined by "|", in key order.
inline std::string cell_text(cell* c) {
  std::string out;
  hlp_for_each_entry(c, [&](const entry& e) {
    if (!out.empty()) out += "|";
    out += e.key;
    out += "=";
    if (const char* s = hlp_entry_string(e)) {
      out += s;
    } else if (e.type == ENTRY_INT) {
      out += std::to_string(e.value.i);
    }
  });
  return out;
}

// Sets string entries in the given order.
inline void set_strings(cell* c, std::initializer_list<std::pair<const char*, std::string>> values) {
  for (const auto& [key, value] : values) cell_pset(key, value.c_str(), c);
}

// The string fields of a record, as "field=value" joined by "|", in field
// order, then the non-zero numbers.
inline std::string record_text(const LngHlpRecord& r, int data_used = LNG_HLP_DATA_SIZE) {
  static const char* const kNames[HLP_FIELD_COUNT] = {"word", "synchro", "punct", "eos",
                                                      "tag",  "xsc",     "bracket", "comment"};
  std::string out;
  auto add = [&](const std::string& s) { out += (out.empty() ? "" : "|") + s; };
  for (int f = 0; f < HLP_FIELD_COUNT; ++f) {
    if (const char* s = hlp_field(r, f, data_used)) add(std::string(kNames[f]) + "=" + s);
  }
  if (r.proso != 0) add("proso=" + std::to_string(r.proso));
  if (r.ucase != 0) add("ucase=" + std::to_string(r.ucase));
  if (r.uctag != 0) add("uctag=" + std::to_string(r.uctag));
  return out;
}

// A writer task whose output is a ring that a reader task reads.
struct RingPair {
  kvx::test::TestEngine te;
  SycTask* writer;
  SycTask* reader;
  RingPair() {
    writer = te.task(SYC_ITF_NULL, SYC_ITF_BUFT);
    reader = te.task(SYC_ITF_BUFT, SYC_ITF_NULL);
    SykOpenIn(reader, nullptr);
    kvx::test::TestEngine::link(writer, reader);
  }
  // Writes bytes as the payload of an item of the given kind.
  void put_bytes(int16_t kind, const std::string& bytes) {
    SycItem item = SycItemWithPayload(kind, static_cast<int16_t>(bytes.size()), bytes.data());
    SycPut(writer, &item);
  }
  // Every item the writer wrote, payloads kept (owned) for inspection.
  std::vector<SycItem> drain() {
    std::vector<SycItem> out;
    for (SycItem item = SycGet(reader); item.kind != SYC_NULL; item = SycGet(reader)) {
      if (item.length != 0) SycKeep(reader, &item);
      out.push_back(item);
    }
    return out;
  }
  void release(std::vector<SycItem>& items) {
    for (SycItem& item : items) SycRelease(reader, &item);
  }
};

}  // namespace hlp_test
