// The keyed-store form of the lexicon: entries Huffman-coded into an offset
// hash store, and the version of such a store.
#include <cstring>
#include <vector>

#include "thamwick3/common/hstore.h"
#include "thamwick3/common/huffman_codec.h"
#include "thamwick3/common/lexicon.h"

namespace {

bool reserved(const char* key) {
  return std::strcmp(key, LEXICON_KEY_ENCRYPT) == 0 || std::strcmp(key, LEXICON_KEY_HUFFMAN) == 0 ||
         std::strcmp(key, LEXICON_KEY_VERSION) == 0;
}

// Counts the NUL, so a three-letter text gives 4. Writing and reading the version key must both
// use this length to name the same stored key.
uint32_t with_nul(const char* text) { return static_cast<uint32_t>(std::strlen(text) + 1); }

}  // namespace

// The layout is the two fill bytes, the triples, the pronunciations, then the tags with their NUL:
// triple_fill 3, pron_fill 5 and tags "NN" make 2 + 3 + 5 + 3 = 13 bytes. The length of the tags
// is not stored; without triples they are left out, NUL included.
std::vector<uint8_t> lexicon_serialize_entry(const PronEntry& entry) {
  const size_t tags = entry.triple_fill > 0 ? strnlen(entry.tags, PRON_TAG_AREA - 1) + 1 : 0;
  std::vector<uint8_t> value(2 + entry.triple_fill + entry.pron_fill + tags, 0);
  value[0] = entry.triple_fill;
  value[1] = entry.pron_fill;
  uint8_t* at = value.data() + 2;
  std::memcpy(at, &entry.triples[0][0], entry.triple_fill);
  at += entry.triple_fill;
  std::memcpy(at, entry.pron, entry.pron_fill);
  at += entry.pron_fill;
  if (tags > 0) std::memcpy(at, entry.tags, tags - 1);  // the NUL is already there
  return value;
}

int lexicon_store_entry(SycProcess* process, int32_t store, const char* key, const PronEntry* entry) {
  if (entry == nullptr || key == nullptr) return 0;
  if (reserved(key)) {
    SycMsg(process, SYC_LVL_TRACE, "%s (%d): cannot use special key (%s)\n", LEXICON_SOURCE, __LINE__, key);
    return 0;
  }
  const std::vector<uint8_t> value = lexicon_serialize_entry(*entry);

  const t_encode* table = huffman_builtin_table();
  const std::vector<uint8_t> coded_value = huffman_encode(table, value.data(), value.size());
  const std::vector<uint8_t> coded_key =
      huffman_encode(table, reinterpret_cast<const uint8_t*>(key), with_nul(key));
  // Neither input is empty (the value has its two fill bytes, the key its NUL), so an empty result
  // counts as a failed coding and nothing is stored.
  if (coded_value.empty() || coded_key.empty()) return 0;
  return hstore_put(process, store, coded_key.data(), static_cast<uint32_t>(coded_key.size()), coded_value.data(),
                    static_cast<uint32_t>(coded_value.size()), 1);
}

// Gives 1 only when a non-empty stored version differs; a missing or empty one gives 0.
int lexicon_version_differs(SycProcess* process, int32_t store, const char* version) {
  const HStoreBytes stored = hstore_fetch(process, store, LEXICON_KEY_VERSION, with_nul(LEXICON_KEY_VERSION));
  if (stored.data == nullptr || stored.length == 0 || stored.data[0] == 0) return 0;
  const size_t length = strnlen(reinterpret_cast<const char*>(stored.data), stored.length);
  const size_t wanted = std::strlen(version);
  // Comparing the lengths first keeps memcmp within both texts.
  return length != wanted || std::memcmp(stored.data, version, length) != 0 ? 1 : 0;
}

// Unlike the keys of entries, this key and its text are stored without Huffman coding, as
// lexicon_version_differs expects.
int lexicon_store_version(SycProcess* process, int32_t store, const char* version) {
  return hstore_put(process, store, LEXICON_KEY_VERSION, with_nul(LEXICON_KEY_VERSION), version, with_nul(version), 0);
}
