// The search of a word in the entries file: key coding, the group of its
// key length, the block step and the scan by key bytes, then the value's
// decoding into text.
#include <cstring>

#include "base/bounded.h"
#include "thamwick3/common/lexicon.h"

namespace {

// One group of entries: [begin, end) of the entries file.
struct Group {
  uint32_t begin_block;  // index of its first block offset
  int32_t block_count;
  uint32_t end;          // the next group's first block, or the file's end
};

// The bytes of one entry, checked against its group.
class Entry {
 public:
  Entry(const LexiconData& data, uint32_t at, uint32_t end, int k)
      : m_range(data.range), m_at(at), m_end(end), m_k(k) {}
  bool valid() const {
    if (m_at >= m_end) return false;
    const uint32_t length = m_range[m_at];
    return length >= static_cast<uint32_t>(m_k) + 1 && m_at + length <= m_end;
  }
  uint32_t length() const { return m_range[m_at]; }
  // Byte j of the key; bytes past the key read the value, and 0 past the
  // entry (keys shorter than 3 bytes compare value bytes, as the format has
  // it).
  uint8_t key(int j) const {
    return static_cast<uint32_t>(j) + 1 < length() ? m_range[m_at + 1 + static_cast<uint32_t>(j)] : 0;
  }
  // The key bytes: all k of them lie inside a valid entry.
  const uint8_t* key_bytes() const { return m_range + m_at + 1; }
  const uint8_t* value() const { return m_range + m_at + 1 + m_k; }
  uint32_t value_length() const { return length() - 1 - static_cast<uint32_t>(m_k); }
  void next() { m_at += length(); }
  bool at_end() const { return m_at >= m_end; }

 private:
  const uint8_t* m_range;
  uint32_t m_at;
  uint32_t m_end;
  int m_k;
};

// The group of key length k; false when there is none or the files do not
// describe it.
bool find_group(const LexiconData& data, int k, Group* group) {
  if (k > data.groups || data.blocks[k] < 0) return false;
  uint64_t first = 0;
  for (int i = 0; i < k; ++i) {
    if (data.blocks[i] > 0) first += static_cast<uint32_t>(data.blocks[i]);
  }
  const uint64_t after = first + static_cast<uint32_t>(data.blocks[k]);
  if (data.blocks[k] == 0 || after > data.offset_count) return false;
  group->begin_block = static_cast<uint32_t>(first);
  group->block_count = data.blocks[k];
  group->end = after < data.offset_count ? static_cast<uint32_t>(data.offsets[after]) : data.range_size;
  if (group->end > data.range_size) group->end = data.range_size;
  return true;
}

uint32_t block_offset(const LexiconData& data, const Group& group, int32_t b) {
  const int32_t offset = data.offsets[group.begin_block + static_cast<uint32_t>(b)];
  return offset >= 0 ? static_cast<uint32_t>(offset) : group.end;
}

// The first key byte of block b's first entry; false when that entry is not
// valid.
bool block_first_byte(const LexiconData& data, const Group& group, int32_t b, int k, uint8_t* byte) {
  const Entry first(data, block_offset(data, group, b), group.end, k);
  if (!first.valid()) return false;
  *byte = first.key(0);
  return true;
}

// Step 4: the block where the scan starts: block 0 when the key's first byte
// comes no later than its first entry's; else the first block whose first
// entry starts with the key's first byte, or failing that the block before
// the first block that starts with a later byte (or whose first entry is
// not valid), or the last block. The blocks of a group follow the order of
// its entries, so a binary search finds that first block.
uint32_t start_block(const LexiconData& data, const Group& group, const uint8_t* key, int k) {
  uint8_t byte = 0;
  if (!block_first_byte(data, group, 0, k, &byte) || key[0] <= byte) return block_offset(data, group, 0);
  int32_t low = 1;
  int32_t high = group.block_count;
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    if (!block_first_byte(data, group, middle, k, &byte) || key[0] <= byte) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  const bool same = low < group.block_count && block_first_byte(data, group, low, k, &byte) && byte == key[0];
  return block_offset(data, group, same ? low : low - 1);
}

bool prefix_equal(const Entry& e, const uint8_t* key, int bytes) {
  for (int j = 0; j < bytes; ++j) {
    if (e.key(j) != key[j]) return false;
  }
  return true;
}

// Step 5: the entry of the key, or an invalid entry.
bool scan(Entry* e, const uint8_t* key, int k) {
  for (int j = 0; j < 3; ++j) {
    while (e->valid() && prefix_equal(*e, key, j) && e->key(j) < key[j]) e->next();
    if (!e->valid() || !prefix_equal(*e, key, j + 1)) return false;
  }
  for (; e->valid() && prefix_equal(*e, key, 3); e->next()) {
    bool same = true;
    for (int j = 3; j < k && same; ++j) same = e->key(j) == key[j];
    if (same) return true;
  }
  return false;
}

// Step 5 for keys of three bytes or more, where every byte compared is a
// key byte of a valid entry, so that the bytes are read in place: the same
// steps as scan(), one phase per key byte J (bytes before J agree).
template <int J>
bool same_prefix(const uint8_t* bytes, const uint8_t* key) {
  for (int j = 0; j < J; ++j) {
    if (bytes[j] != key[j]) return false;
  }
  return true;
}

template <int J>
bool scan_phase(Entry* e, const uint8_t* key) {
  while (e->valid() && same_prefix<J>(e->key_bytes(), key) && e->key_bytes()[J] < key[J]) e->next();
  return e->valid() && same_prefix<J + 1>(e->key_bytes(), key);
}

bool scan_long_key(Entry* e, const uint8_t* key, int k) {
  if (!scan_phase<0>(e, key) || !scan_phase<1>(e, key) || !scan_phase<2>(e, key)) return false;
  const auto rest = static_cast<size_t>(k - 3);
  for (; e->valid() && same_prefix<3>(e->key_bytes(), key); e->next()) {
    if (std::memcmp(e->key_bytes() + 3, key + 3, rest) == 0) return true;
  }
  return false;
}

}  // namespace

void LexiconFaults::report(int line, const char* format, const char* word, const char* detail) {
  reported = true;
  if (detail != nullptr) {
    SycMsg(process, SYC_LVL_ATTENTION, format, LEXICON_SOURCE, line, word, detail);
  } else {
    SycMsg(process, SYC_LVL_ATTENTION, format, LEXICON_SOURCE, line, word);
  }
}

char* lexicon_search_data(SycProcess* process, const LexiconData& data, char* text, size_t capacity) {
  LexiconFaults faults{process};
  return lexicon_search_data(faults, data, text, capacity);
}

char* lexicon_search_data(LexiconFaults& faults, const LexiconData& data, char* text, size_t capacity) {
  uint8_t key[ARITH_KEY_AREA];
  ArithCoder coder{};
  const int k = arith_encode_key(&coder, data.total, text, key, nullptr);
  Group group{};
  if (k < 0 || k > LEXICON_MAX_KEY || !find_group(data, k, &group)) return nullptr;
  Entry e(data, start_block(data, group, key, k), group.end, k);
  if (!(k >= 3 ? scan_long_key(&e, key, k) : scan(&e, key, k))) return nullptr;

  uint8_t symbols[ARITH_VALUE_MAX + 2];
  const int decoded =
      arith_decode_value(data.total, e.value(), e.value_length(), symbols, sizeof symbols, data.symbols);
  if (decoded == ARITH_DECODE_OVERRUN) {
    faults.reported = true;
    SycMsg(faults.process, SYC_LVL_ATTENTION, "Fatal error in InputBit!\n");
    return nullptr;
  }
  if (decoded < 0) {
    faults.report(__LINE__, "%s (%d): value of \"%s\" has no end\n", text);
    return nullptr;
  }
  char value[LEXICON_TEXT_SIZE * 4];
  const int expanded = lexicon_expand_value(symbols, value, sizeof value);
  if (expanded < 0) {
    faults.report(__LINE__, "%s (%d): value of \"%s\" holds an unknown symbol\n", text);
    return nullptr;
  }
  if (expanded == 0 || std::strlen(value) >= capacity) {
    faults.report(__LINE__, "%s (%d): value of \"%s\" too long\n", text);
    return nullptr;
  }
  kvx::bounded_copy(text, capacity, value);
  return text;
}

bool lexicon_check(SycProcess* process, const LexiconData& data) {
  auto bad = [process](int line, int k) {
    SycMsg(process, SYC_LVL_ATTENTION, "%s (%d): lexicon files do not agree on the entries of key length %d\n",
           LEXICON_SOURCE, line, k);
    return false;
  };
  for (int k = 0; k <= data.groups; ++k) {
    if (data.blocks[k] < 0) continue;
    Group group{};
    if (!find_group(data, k, &group)) return bad(__LINE__, k);
    uint32_t at = block_offset(data, group, 0);
    int32_t next_block = 0;
    while (at < group.end) {
      if (next_block < group.block_count && at == block_offset(data, group, next_block)) ++next_block;
      Entry e(data, at, group.end, k);
      if (!e.valid()) return bad(__LINE__, k);
      at += e.length();
    }
    if (at != group.end || next_block != group.block_count) return bad(__LINE__, k);
  }
  return true;
}

bool lexicon_data(SycProcess* process, const SycStad* range, const SycStad* total, const SycStad* blocks,
                  const SycStad* offsets, LexiconData* data) {
  auto loaded = [process](const SycStad* stad) -> const uint8_t* {
    if (stad == nullptr || stad->state != SYC_STAD_LOADED) return nullptr;
    return static_cast<const uint8_t*>(SycStaticDataAddr(process, LEXICON_SEGMENT, stad->handle));
  };
  const uint8_t* r = loaded(range);
  const uint8_t* t = loaded(total);
  const uint8_t* b = loaded(blocks);
  const uint8_t* o = loaded(offsets);
  if (r == nullptr || t == nullptr || b == nullptr || o == nullptr) return false;
  uint32_t range_size = 0;
  std::memcpy(&range_size, r, sizeof range_size);
  int32_t groups = 0;
  std::memcpy(&groups, b, sizeof groups);
  uint32_t offset_count = 0;
  std::memcpy(&offset_count, o, sizeof offset_count);
  const auto* model = reinterpret_cast<const LexiconModel*>(t);
  *data = LexiconData{r + 4,
                      range_size,
                      &model->model,
                      groups,
                      reinterpret_cast<const int32_t*>(b + 4),
                      reinterpret_cast<const int32_t*>(o + 4),
                      offset_count,
                      &model->symbols};
  return true;
}

char* lexicon_search(SycProcess* process, const SycStad* range, const SycStad* total, const SycStad* blocks,
                     const SycStad* offsets, char* text, size_t capacity) {
  LexiconData data{};
  if (!lexicon_data(process, range, total, blocks, offsets, &data)) return nullptr;
  return lexicon_search_data(process, data, text, capacity);
}

int lexicon_contains(SycProcess* process, const SycStad* range, const SycStad* total, const SycStad* blocks,
                     const SycStad* offsets, char* text, size_t capacity) {
  return lexicon_search(process, range, total, blocks, offsets, text, capacity) != nullptr ? 1 : 0;
}
