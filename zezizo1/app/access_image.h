// The access image of a unit dictionary: how the matcher finds the units
// (diphones and crypto-polyphones) that begin with a given phone string.
//
// One block, every offset from its start (0: none), so it can live in
// static data and in a static-data file:
//   N x N i32: entry a * N + b is the root node of the units beginning with
//              phones a, b (the cell a, b);
//   nodes, aligned on 4 bytes, in pre-order (a node, its child subtree, its
//   sibling subtree), cell after cell:
//     0  i32 first child (the nodes one phone longer with the same prefix)
//     4  i32 next sibling (same length, next greater phone string)
//     8  u8  unit count
//     9  u8  phone count n
//     10 n phone bytes, then on 4 bytes the unit entries:
//        compact  (8 bytes): i16 unit number, 2 zero bytes, u8 part
//        extended (2n + 5 bytes on 4): i32 coordinate, n - 1 i16 junction
//                 offsets, 2 zero bytes, u8 part
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "global/syc/sycmsg.h"
#include "zezizo1/app/phoneme_work.h"

inline constexpr const char* APP_SOURCE_DIC_APP = "zezizo1/app/dic_app";

// Bytes of one .axm entry.
inline constexpr int AXM_ENTRY_COMPACT = 4;
inline constexpr int AXM_ENTRY_EXTENDED = 8;

// What the image is built from.
struct AccessSource {
  const uint8_t* axm = nullptr;  // the .axm bytes
  size_t axm_size = 0;
  int phones = 0;          // N, the dictionary phones
  bool extended = false;   // the descriptor's compression flag
  int unit_type = 0;       // DICOPHON_DIPHONE, DICOPHON_CRYPTO, ...
  int part_count = 0;
  const uint8_t* cry = nullptr;  // crypto-polyphone records (unit type 2)
  int cry_count = 0;
};

// Builds the image; 1, or 0 after a message (the messages name axm_path).
int access_build(SycProcess* engine, const AccessSource& source, const char* axm_path, std::vector<uint8_t>* image);

// A unit as the matcher writes it into a SYC_UAC_ID.
struct UnitRef {
  int16_t length = 0;
  int16_t part = -1;
  int32_t offsets[APP_UNIT_MAX_PHONES] = {};
  uint8_t phones[APP_UNIT_MAX_PHONES] = {};
};

// Read access to a built image.
class AccessImage {
 public:
  AccessImage() = default;
  AccessImage(const uint8_t* data, int phones, bool extended, int coding)
      : m_data(data), m_n(phones), m_extended(extended), m_stride(coding == 120 ? 12 : 2112) {}

  bool valid() const { return m_data != nullptr && m_n > 0; }
  int phones() const { return m_n; }
  // The root node of a cell, 0 when empty or outside the table.
  uint32_t cell(int a, int b) const;
  uint32_t child(uint32_t node) const { return get32(node); }
  uint32_t sibling(uint32_t node) const { return get32(node + 4); }
  int unit_count(uint32_t node) const { return m_data[node + 8]; }
  int phone_count(uint32_t node) const { return m_data[node + 9]; }
  const uint8_t* node_phones(uint32_t node) const { return m_data + node + 10; }
  // The node's first unit as a UnitRef (part -1 when it holds none).
  UnitRef unit(uint32_t node) const;
  // The first non-empty cell, first phone varying fastest; 0 when none.
  uint32_t first_cell() const;

 private:
  uint32_t get32(uint32_t at) const;

  const uint8_t* m_data = nullptr;
  int m_n = 0;
  bool m_extended = false;
  int m_stride = 2112;
};
