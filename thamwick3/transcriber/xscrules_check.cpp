// The check of loaded rule tables.
#include "thamwick3/transcriber/xscrules_check.h"

#include <cstring>

namespace {

constexpr int64_t kFirstDataOffset = 4;  // a segment's first word is its head

// The tables of one check; with m_limit 0 the extents are trusted.
class TableCheck {
 public:
  TableCheck(const uint8_t* base, uint32_t limit) : m_base(base), m_limit(limit) {}

  // Runs in order of dependence: the root record gives the counts, the correspondences must hold
  // before grapheme_table looks up their lengths, and contexts compare their numbers with the
  // correspondence count. The first fault ends the check and names its section.
  const char* run(int32_t root) {
    // The root must lie wholly inside the data before any of its fields is read.
    if (!block(root, sizeof(RuleTable), alignof(RuleTable))) return "RuleTable";
    const auto* table = reinterpret_cast<const RuleTable*>(m_base + root);
    if (table->correspondence_count < 0 || table->rule_count < 0 || !text(table->version, nullptr)) return "RuleTable";
    m_correspondence_count = table->correspondence_count;
    m_rule_count = table->rule_count;
    if (!correspondences(table)) return "Correspondences";
    for (int t = 0; t < XSC_GRAPHEME_TABLES; ++t) {
      if (!grapheme_table(table->grapheme_counts[t], table->grapheme_tables[t])) return "Graphemes";
    }
    if (!rules(table->rules)) return "Rules";
    return nullptr;
  }

 private:
  bool correspondences(const RuleTable* table) {
    // The extra one is entry 0. Counting in 64 bits keeps the largest 32-bit count plus one, times
    // 12 bytes, from overflowing.
    const int64_t entries = int64_t{m_correspondence_count} + 1;
    if (!block(table->correspondences, entries * int64_t{sizeof(Correspondence)}, alignof(Correspondence))) {
      return false;
    }
    m_correspondences = reinterpret_cast<const Correspondence*>(m_base + table->correspondences);
    for (int64_t i = 0; i < entries; ++i) {
      const Correspondence& c = m_correspondences[i];
      size_t length = 0;
      if (!text(c.grapheme, &length) || !text(c.phonemes, nullptr) || c.grapheme_length < 0 ||
          static_cast<size_t>(c.grapheme_length) != length) {
        return false;
      }
    }
    return true;
  }

  bool grapheme_table(int32_t count, int32_t offset) {
    if (count < 0) return false;
    // An empty table's offset is not looked at; the loader leaves it 0.
    if (count == 0) return true;
    if (!block(offset, int64_t{count} * int64_t{sizeof(GraphemeEntry)}, alignof(GraphemeEntry))) return false;
    const auto* entries = reinterpret_cast<const GraphemeEntry*>(m_base + offset);
    for (int32_t i = 0; i < count; ++i) {
      const GraphemeEntry& e = entries[i];
      // With 100 rules, the range 90 to 100 holds and 90 to 101 does not; 90 to 90 is an empty
      // range and holds.
      if (!correspondence_number(e.correspondence) || m_correspondences[e.correspondence].grapheme_length < 1 ||
          e.first_rule < 0 || e.first_rule > e.end_rule || e.end_rule > m_rule_count) {
        return false;
      }
    }
    return true;
  }

  bool rules(int32_t offset) {
    if (m_rule_count == 0) return true;
    if (!block(offset, int64_t{m_rule_count} * int64_t{sizeof(TransRule)}, alignof(TransRule))) return false;
    const auto* rules = reinterpret_cast<const TransRule*>(m_base + offset);
    for (int32_t i = 0; i < m_rule_count; ++i) {
      if (rules[i].weight < 0 || !context(rules[i].left) || !context(rules[i].right)) return false;
    }
    return true;
  }

  // A context: at most 15 numbers in 1..N_C and its terminating 0.
  bool context(int32_t offset) {
    if (m_limit != 0 && (offset < kFirstDataOffset || offset % alignof(int16_t) != 0)) return false;
    // The terminating 0 must turn up within 16 units, so 15 numbers pass and a sixteenth fails.
    // With limit 1000 and offset 996, the units at 996 and 998 may be read; if neither is 0, the
    // check fails at 1000.
    for (int i = 0; i < XSC_CONTEXT_SIZE; ++i) {
      const int64_t at = int64_t{offset} + i * int64_t{sizeof(int16_t)};
      if (m_limit != 0 && at + int64_t{sizeof(int16_t)} > m_limit) return false;
      int16_t number = 0;
      // Copied out as bytes, so the read itself needs no aligned address.
      std::memcpy(&number, m_base + at, sizeof number);
      if (number == 0) return true;
      if (!correspondence_number(number)) return false;
    }
    return false;
  }

  // 0 is excluded because it ends a context, so no rule or grapheme entry can name entry 0.
  bool correspondence_number(int32_t number) const { return number >= 1 && number <= m_correspondence_count; }

  // A block of size bytes at offset, inside the data and aligned.
  bool block(int32_t offset, int64_t size, size_t alignment) const {
    // Without a limit only a block that was never allocated, offset 0, can be told.
    if (m_limit == 0) return offset != 0;
    // With limit 1000 the 236-byte RuleTable fits at 764 at the latest, since 764 + 236 = 1000.
    // The sum is taken in 64 bits and cannot wrap.
    return offset >= kFirstDataOffset && offset % static_cast<int64_t>(alignment) == 0 && offset + size <= m_limit;
  }

  // A text terminated inside the data; its length through length.
  bool text(int32_t offset, size_t* length) const {
    if (m_limit != 0) {
      if (offset < kFirstDataOffset || offset >= static_cast<int64_t>(m_limit)) return false;
      // The search stops at the limit, so an unterminated text fails instead of being read past
      // the data.
      const void* end = std::memchr(m_base + offset, '\0', m_limit - static_cast<uint32_t>(offset));
      if (end == nullptr) return false;
      if (length != nullptr) *length = static_cast<size_t>(static_cast<const uint8_t*>(end) - (m_base + offset));
      return true;
    }
    if (offset == 0) return false;
    if (length != nullptr) *length = std::strlen(reinterpret_cast<const char*>(m_base + offset));
    return true;
  }

  const uint8_t* m_base;
  uint32_t m_limit;
  int32_t m_correspondence_count = 0;
  int32_t m_rule_count = 0;
  const Correspondence* m_correspondences = nullptr;
};

}  // namespace

const char* xsc_check_tables(const uint8_t* base, int32_t table, uint32_t limit) {
  return TableCheck(base, limit).run(table);
}
