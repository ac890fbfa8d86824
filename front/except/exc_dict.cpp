// A user exception dictionary in memory (see exc_dict.h).
#include "front/except/exc_dict.h"

#include <cstring>
#include <new>
#include <vector>

#include "base/byteio.h"

uint32_t exc_hash(const char* s, size_t length, uint32_t n) {
  if (n == 0) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(s);
  // Unsigned 32-bit arithmetic throughout: the hash is part of the layout.
  uint32_t h = 0;
  size_t i = 0;
  int bit = 7;    // next bit of bytes[i], from the most significant
  int width = 8;  // width of the last shift
  while (i < length) {
    // Whole bytes (or the rest of one) while they fit in 32 bits.
    const int k = h == 0 ? 4 : __builtin_clz(h) / 8;
    for (int t = 0; t < k && h < n; ++t) {
      if (i < length) {
        const uint32_t mask = bit == 7 ? 0xFFu : (1u << (bit + 1)) - 1;
        width = bit + 1;
        h = (h << width) | (bytes[i] & mask);
        ++i;
        bit = 7;
      } else {
        h <<= width;
      }
    }
    // Then single bits until h reaches n; past the end of s the bits are 0,
    // and an h of 0 there would never grow: the hash is 0.
    while (h < n) {
      uint32_t next = 0;
      if (i < length) {
        next = (bytes[i] >> bit) & 1u;
        if (bit == 0) {
          bit = 7;
          ++i;
        } else {
          --bit;
        }
      } else if (h == 0) {
        return 0;
      }
      h = 2 * h + next;
    }
    h %= n;
  }
  return h;
}

uint32_t exc_table_size(uint32_t c) {
  const uint64_t low = static_cast<uint64_t>(c) * 10 / 8;
  const uint64_t high = static_cast<uint64_t>(c) * 3 / 2;
  std::vector<bool> composite;
  try {
    composite.assign(high, false);
  } catch (const std::bad_alloc&) {
    return static_cast<uint32_t>(low);
  }
  // Sieve of Eratosthenes over 0 .. high - 1.
  for (uint64_t p = 2; p * p < high; ++p) {
    if (composite[p]) continue;
    for (uint64_t m = p * p; m < high; m += p) composite[m] = true;
  }
  for (uint64_t p = low + 1; p < high; ++p) {
    if (p >= 2 && !composite[p]) return static_cast<uint32_t>(p);
  }
  return static_cast<uint32_t>(high);
}

// ---------------------------------------------------------------------------
// The view.

int64_t exc_entry_link(int64_t offset, const char* entry) {
  const size_t words_length = std::strlen(entry);
  return exc_link_offset(offset, words_length, std::strlen(entry + words_length + 1));
}

bool ExcDictionary::bind(const SycStadView& view, int64_t header_offset) {
  *this = ExcDictionary();
  const uint8_t* header = view.span(header_offset, EXC_HEADER_SIZE);
  const uint8_t* max_words = header != nullptr ? view.span(kvx::get_le32(header), 4) : nullptr;
  if (max_words == nullptr || kvx::get_le32(max_words) > EXC_MAX_WORDS) return false;
  const uint32_t table = kvx::get_le32(header + 4);
  uint32_t size = 0;
  const uint8_t* heads = nullptr;
  if (table != 0) {
    const uint8_t* count = view.span(table, 4);
    size = count != nullptr ? kvx::get_le32(count) : 0;
    heads = size > 0 ? view.span(static_cast<int64_t>(table) + 4, static_cast<uint64_t>(size) * 4) : nullptr;
    if (heads == nullptr) return false;
  }
  m_view = view;
  m_table = heads;
  m_size = size;
  m_max_words = kvx::get_le32(max_words);
  if (!holds_chains()) {
    *this = ExcDictionary();
    return false;
  }
  return true;
}

// Every chain of preloaded data is a list of entries inside the limit, and
// ends: no more entries are walked than the data could hold.
bool ExcDictionary::holds_chains() const {
  if (m_view.limit == 0) return true;
  uint64_t budget = m_view.limit / 8 + 1;
  for (uint32_t h = 0; h < m_size; ++h) {
    for (int64_t entry = head(h); entry != 0;) {
      if (--budget == 0) return false;
      const char* words = m_view.text(entry);
      const size_t words_length = words != nullptr ? std::strlen(words) : 0;
      const char* code = words != nullptr ? m_view.text(entry + static_cast<int64_t>(words_length) + 1) : nullptr;
      const uint8_t* link =
          code != nullptr ? m_view.span(exc_link_offset(entry, words_length, std::strlen(code)), 4) : nullptr;
      if (link == nullptr) return false;
      entry = kvx::get_le32(link);
    }
  }
  return true;
}

uint32_t ExcDictionary::head(uint32_t h) const { return kvx::get_le32(m_table + 4 * static_cast<size_t>(h)); }

const char* ExcDictionary::words_of(uint32_t entry) const {
  return reinterpret_cast<const char*>(m_view.base + entry);
}

uint32_t ExcDictionary::next(uint32_t entry) const {
  return kvx::get_le32(m_view.base + exc_entry_link(entry, words_of(entry)));
}

const char* ExcDictionary::lookup(const char* words, int case_flag) const {
  if (m_table == nullptr) return nullptr;
  const uint32_t h = exc_hash(words, std::strlen(words), m_size);
  for (uint32_t entry = head(h); entry != 0; entry = next(entry)) {
    const char* candidate = words_of(entry);
    const int order = std::strcmp(candidate, words);
    if (order > 0) break;
    if (order < 0) continue;
    const char* code = candidate + std::strlen(candidate) + 1;
    const bool case_free = code[0] == '/' && (code[1] == 'i' || code[1] == 'I');
    return case_flag == 0 || case_free ? code : nullptr;
  }
  return nullptr;
}

const char* exc_lookup(const ExcDictionary& dictionary, const char* words, int case_flag) {
  return dictionary.lookup(words, case_flag);
}
