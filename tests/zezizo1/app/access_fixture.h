// Small access tables written in memory for the unit-choice tests: .axm
// entries and crypto-polyphone records in their file layouts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "base/byteio.h"
#include "global/appl/dicoload.h"
#include "zezizo1/app/access_image.h"

namespace app_test {

// Writes table entries field by field at fixed byte offsets: a compact entry is 4 bytes, the part
// and then the unit; an extended one is 8 bytes, the unit, the junction and then the part. Tests
// fill the table first and call build() afterwards, because image() returns the view set by the
// last build().
class AccessFixture {
 public:
  AccessFixture(int phones, bool extended, int unit_type = 0, int parts = 1)
      : m_n(phones), m_extended(extended), m_unit_type(unit_type), m_parts(parts),
        m_axm(static_cast<size_t>(phones * phones) * (extended ? AXM_ENTRY_EXTENDED : AXM_ENTRY_COMPACT)) {
    // A part of -1, stored as 0xFFFF, marks a pair without a diphone. The zero-filled table needs
    // this pass, since zero bytes would read as part 0.
    for (int c = 0; c < phones * phones; ++c) set_part(c, -1);
  }

  // A diphone a-b: unit number (compact) or coordinate and junction (extended).
  void diphone(int a, int b, int32_t unit, int part = 0, int16_t junction = 0) {
    uint8_t* e = entry(a * m_n + b);
    if (m_extended) {
      kvx::put_le32(e, static_cast<uint32_t>(unit));
      kvx::put_le16(e + 4, static_cast<uint16_t>(junction));
    } else {
      kvx::put_le16(e + 2, static_cast<uint16_t>(unit));
    }
    set_part(a * m_n + b, part);
  }

  // No diphone a-b.
  void gap(int a, int b) { set_part(a * m_n + b, -1); }

  // A crypto-polyphone record.
  void crypto(std::initializer_list<int> phones, int32_t unit, int part = 0, std::initializer_list<int> junctions = {}) {
    const size_t size = m_extended ? DICOPHON_CRY_RECORD_LONG : DICOPHON_CRY_RECORD;
    std::vector<uint8_t> r(size, 0);
    // Extended records keep their junctions from byte 4 up to the phones at byte 66, which leaves
    // room for 31 of them.
    const size_t first = m_extended ? 66 : 4;
    size_t k = 0;
    for (int p : phones) kvx::put_le16(r.data() + first + 2 * k++, static_cast<uint16_t>(p));
    // The 0xFFFF mark ends a short list. A list of APP_UNIT_MAX_PHONES phones has no mark, and a
    // longer one must not be passed.
    if (k < APP_UNIT_MAX_PHONES) kvx::put_le16(r.data() + first + 2 * k, 0xFFFF);
    if (m_extended) {
      kvx::put_le32(r.data(), static_cast<uint32_t>(unit));
      size_t j = 0;
      for (int v : junctions) kvx::put_le16(r.data() + 4 + 2 * j++, static_cast<uint16_t>(v));
      r[130] = static_cast<uint8_t>(part);
    } else {
      kvx::put_le16(r.data(), static_cast<uint16_t>(unit));
      r[2] = static_cast<uint8_t>(part);
    }
    m_cry.insert(m_cry.end(), r.begin(), r.end());
  }

  // The pointers lead into this fixture's vectors. A later crypto() can reallocate m_cry, so take
  // a new source after adding records.
  AccessSource source() const {
    AccessSource s;
    s.axm = m_axm.data();
    s.axm_size = m_axm.size();
    s.phones = m_n;
    s.extended = m_extended;
    s.unit_type = m_unit_type;
    s.part_count = m_parts;
    s.cry = m_cry.data();
    s.cry_count = static_cast<int>(m_cry.size() / (m_extended ? DICOPHON_CRY_RECORD_LONG : DICOPHON_CRY_RECORD));
    return s;
  }

  // Builds the image; 1 or 0 (messages to the engine).
  int build(SycProcess* engine, int coding = 3) {
    const int result = access_build(engine, source(), "test.axm", &m_image);
    // Set after access_build has filled m_image, because the view is given the address of those
    // bytes.
    m_view = AccessImage(m_image.data(), m_n, m_extended, coding);
    return result;
  }
  const AccessImage& image() const { return m_view; }
  std::vector<uint8_t>& axm() { return m_axm; }

 private:
  uint8_t* entry(int c) { return m_axm.data() + static_cast<size_t>(c) * (m_extended ? 8 : 4); }
  void set_part(int c, int part) { kvx::put_le16(entry(c) + (m_extended ? 6 : 0), static_cast<uint16_t>(part)); }

  int m_n;
  bool m_extended;
  int m_unit_type;
  int m_parts;
  std::vector<uint8_t> m_axm;
  std::vector<uint8_t> m_cry;
  std::vector<uint8_t> m_image;
  AccessImage m_view;
};

}  // namespace app_test
