// The lexicons and the compound splitter of the grapheme-to-phoneme engine
// (see g2p_lexicons.h and g2p_lexicon_image.h for the image's layout).
#include "lowmarsh/dg2p/g2p_lexicons.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "base/paths.h"
#include "global/appl/resource.h"
#include "global/syc/sykimpl.h"
#include "lowmarsh/dg2p/g2p_engine.h"
#include "lowmarsh/dg2p/g2p_lexicon_image.h"

namespace {

constexpr const char* kDefaultDir = "/usr/local/lib/synth/lowmarsh/dg2p";
constexpr const char* kDefaultName = "g2p_lexicons.img";

// A bounded reader over one section.
class Reader {
 public:
  // Failure sticks: once a read exceeds the section, later reads give null or 0. The parsers can
  // therefore read a whole section and ask ok() at the end.
  Reader(const uint8_t* base, size_t size) : m_base(base), m_size(size) {}
  bool ok() const { return m_ok; }
  size_t at() const { return m_at; }
  const uint8_t* take(size_t n) {
    // Compared by subtraction, since m_at stays at or below m_size and a large n from the image
    // could make a sum overflow.
    if (!m_ok || n > m_size - m_at) {
      m_ok = false;
      return nullptr;
    }
    const uint8_t* p = m_base + m_at;
    m_at += n;
    return p;
  }
  uint8_t u8() {
    const uint8_t* p = take(1);
    return p != nullptr ? p[0] : 0;
  }
  uint16_t u16() {
    const uint8_t* p = take(2);
    return p != nullptr ? kvx::get_le16(p) : 0;
  }
  uint32_t u32() {
    const uint8_t* p = take(4);
    return p != nullptr ? kvx::get_le32(p) : 0;
  }

 private:
  const uint8_t* m_base;
  size_t m_size;
  size_t m_at = 0;
  bool m_ok = true;
};

// The pair table and pool of a lexicon.
struct Pool {
  const uint8_t* pairs = nullptr;  // 256 x 2
  const uint8_t* bytes = nullptr;
  uint32_t size = 0;

  // Decodes the entry at offset; false when it runs out of the pool.
  bool decode(uint32_t offset, bool shifted, std::string* out) const {
    out->clear();
    // Codes still to be written, the next one on top. This replaces recursion for pairs made of
    // further pairs.
    uint8_t stack[64];
    for (uint32_t at = offset; at < size; ++at) {
      int depth = 0;
      stack[depth++] = bytes[at];
      while (depth > 0) {
        const uint8_t c = stack[--depth];
        // A code is expanded only while the stack has room and the output is below 256 symbols;
        // otherwise it is written as it stands. This also bounds pairs that lead back to
        // themselves.
        if (pairs[2 * c] != 0 && depth + 2 <= static_cast<int>(sizeof stack) && out->size() < 256) {
          // The second code goes in first, so that the first one comes out first.
          stack[depth++] = pairs[2 * c + 1];
          stack[depth++] = pairs[2 * c];
          continue;
        }
        // Tested after expansion, so the end code may also be part of a pair.
        if (c == G2P_ENTRY_END) return true;
        // Undoes the shift made by lexicon_symbol: 238 + 33 wraps in eight bits to 15, and 255
        // gives 32.
        out->push_back(static_cast<char>(shifted && c > 237 ? static_cast<uint8_t>(c + 33) : c));
        if (out->size() >= 256) return false;
      }
    }
    return false;
  }
};

bool read_pool(Reader& r, Pool* pool) {
  pool->pairs = r.take(512);
  pool->size = r.u32();
  pool->bytes = r.take(pool->size);
  // One check covers all three reads, because a failed read makes the following ones fail too.
  return r.ok();
}

// Reads a field of width bits at index k of a bit array of u16 words, most
// significant bit first.
uint32_t msb_field(const uint8_t* words, uint32_t word_count, uint32_t k, int width) {
  uint32_t value = 0;
  for (int i = 0; i < width; ++i) {
    const uint64_t bit = static_cast<uint64_t>(k) * width + i;
    const uint32_t w = static_cast<uint32_t>(bit / 16);
    // Past the array the result is 0, which is also a possible offset; the callers therefore
    // compare the entry number with the entry count first.
    if (w >= word_count) return 0;
    const uint16_t word = kvx::get_le16(words + 2 * w);
    value = (value << 1) | ((word >> (15 - bit % 16)) & 1u);
  }
  return value;
}

// A parsed view of one exception lexicon. The pointers lead into the image, and ok is set only
// when the whole section could be read, so a lookup in a half-parsed lexicon fails at once.
struct Exception {
  G2pExceptionLayout layout{};
  int buckets = 0;
  // Maps a word's first symbol to its bucket, 255 meaning that no word starts with it.
  const uint8_t* initial = nullptr;
  // Maps the further symbols to the short codes that the keys are packed from.
  const uint8_t* code = nullptr;
  // Size of one packed key for each word length; all keys of a length have the same size, so a key
  // is found by its index.
  const uint8_t* key_bytes = nullptr;
  const uint8_t* groups = nullptr;  // per length and bucket: first, end, base
  const uint8_t* key_offsets = nullptr;
  const uint8_t* keys = nullptr;
  uint32_t key_size = 0;
  uint32_t entries = 0;
  const uint8_t* offsets = nullptr;
  uint32_t offset_words = 0;
  Pool pool;
  bool ok = false;
};

struct Graph {
  G2pGraphLayout layout{};
  // Maps a symbol to its letter code; 0 means that the symbol occurs in no word of the graph.
  const uint8_t* letter = nullptr;
  int initials = 0;
  // Each row holds the letter code (1 byte), the number of words before this initial (4 bytes) and
  // the bit position of its first node (4 bytes).
  const uint8_t* initial_rows = nullptr;  // 9 bytes each
  uint32_t bits = 0;
  const uint8_t* graph = nullptr;
  uint32_t entries = 0;
  const uint8_t* offsets = nullptr;
  uint32_t offset_words = 0;
  Pool pool;
  bool ok = false;
};

struct Lexicons {
  Exception exception[G2P_EXCEPTION_LEXICONS];
  Graph graph[3];
};

bool parse_exception(const uint8_t* base, size_t size, const G2pExceptionLayout& layout, Exception* e) {
  Reader r(base, size);
  // The step number ties the section to its row in the layout table, so swapped sections are
  // refused.
  if (r.u8() != layout.step) return false;
  const int max_length = r.u8();
  e->buckets = r.u8();
  // The stored key width, offset width and flags are read past; the widths used in lookups come
  // from the layout table.
  r.u8();
  r.u8();
  r.u8();
  r.u16();
  if (max_length != layout.max_length) return false;
  e->layout = layout;
  e->initial = r.take(256);
  e->code = r.take(256);
  e->key_bytes = r.take(static_cast<size_t>(max_length));
  // Three u16 values, thus 6 bytes, for each pair of length and bucket.
  e->groups = r.take(static_cast<size_t>(max_length) * e->buckets * 6);
  e->key_offsets = r.take(static_cast<size_t>(max_length) * 4);
  e->key_size = r.u32();
  e->keys = r.take(e->key_size);
  e->entries = r.u32();
  // Rounded up to whole u16 words: 10 entries of 11 bits are 110 bits, so 7 words. The product is
  // taken in 64 bits because the entry count comes from the image.
  e->offset_words = static_cast<uint32_t>((static_cast<uint64_t>(e->entries) * layout.offset_width + 15) / 16);
  e->offsets = r.take(static_cast<size_t>(e->offset_words) * 2);
  if (!read_pool(r, &e->pool)) return false;
  e->ok = r.ok();
  return e->ok;
}

bool parse_graph(const uint8_t* base, size_t size, const G2pGraphLayout& layout, Graph* g) {
  Reader r(base, size);
  // These three must agree with the layout table, as graph_number and graph_find work with the
  // table's end code and offset width.
  if (r.u8() != layout.graph || r.u8() != layout.end_code || r.u8() != layout.offset_width) return false;
  r.u8();
  g->layout = layout;
  g->letter = r.take(256);
  g->initials = r.u16();
  g->initial_rows = r.take(static_cast<size_t>(g->initials) * 9);
  g->bits = r.u32();
  g->graph = r.take(static_cast<size_t>((g->bits + 15) / 16) * 2);
  g->entries = r.u32();
  // With offset width 0 this gives no words at all, and the pool follows the entry count directly.
  g->offset_words = static_cast<uint32_t>((static_cast<uint64_t>(g->entries) * layout.offset_width + 15) / 16);
  g->offsets = r.take(static_cast<size_t>(g->offset_words) * 2);
  if (!read_pool(r, &g->pool)) return false;
  g->ok = r.ok();
  return g->ok;
}

// The process's image and its parsed view.
struct Loaded {
  std::vector<uint8_t> bytes;
  G2pLexiconImage image{};
  Lexicons lexicons;
};

// Guards the two maps and the changes of the current image. Lookups don't take it; they read the
// atomic pointers below.
std::mutex g_load_lock;
std::map<std::string, Loaded>* g_loaded = nullptr;  // by path, kept until the process ends
// Set together with g_lexicons but in a separate store. The lookups in this file depend on
// g_lexicons alone.
std::atomic<const G2pLexiconImage*> g_image{nullptr};
std::atomic<const Lexicons*> g_lexicons{nullptr};
std::map<const G2pLexiconImage*, Lexicons>* g_views = nullptr;  // images given by the tests

// The sections come in a fixed order: the exception lexicons first, at 0 to 7, then the three
// graphs at 8 to 10.
bool parse_all(const G2pLexiconImage& image, Lexicons* lex) {
  for (int i = 0; i < G2P_EXCEPTION_LEXICONS; ++i) {
    if (!parse_exception(image.bytes + image.section_offset[i], image.section_size[i], g2p_exception_layouts[i],
                         &lex->exception[i])) {
      return false;
    }
  }
  for (int i = 0; i < 3; ++i) {
    const int s = G2P_EXCEPTION_LEXICONS + i;
    if (!parse_graph(image.bytes + image.section_offset[s], image.section_size[s], g2p_graph_layouts[i],
                     &lex->graph[i])) {
      return false;
    }
  }
  return true;
}

// The acquire load pairs with the release store in g2p_lexicons_attach, so whoever sees the
// pointer also sees the finished tables.
const Lexicons* lexicons() { return g_lexicons.load(std::memory_order_acquire); }

// Writes decoded fields into their tiers from position start; pads every
// tier with fillers to the largest end; the region's end becomes it.
void write_entry(G2pSentence& s, const std::string& entry, const char* fields, char separator, int16_t start,
                 int16_t& end, int tail) {
  int ends[G2P_TIER_COUNT];
  // Tiers that get no field count as filled up to the old end, so the region can grow but not
  // shrink. Region 5 to 8 with the entry "ab!cdefg" on tiers 0 and 2 ends at 9: tier 0 is padded
  // at 7 to 9, the other tiers at 9.
  for (int& e : ends) e = end;
  size_t at = 0;
  for (const char* f = fields; *f != '\0'; ++f) {
    const int tier = *f - '0';
    // A lexicon without a separator has one field, which takes the whole entry.
    size_t stop = separator != 0 ? entry.find(separator, at) : std::string::npos;
    if (stop == std::string::npos) stop = entry.size();
    int p = start;
    // Writing stops short of the tail, where the text behind a running step is parked.
    for (size_t i = at; i < stop && p < tail - 1; ++i, ++p) g2p_at(s, tier, p) = static_cast<uint8_t>(entry[i]);
    ends[tier] = p - 1;
    at = stop + 1;
    // The entry has run out of fields; the remaining tiers keep their contents and are only
    // padded.
    if (at > entry.size()) break;
  }
  const int largest = *std::max_element(std::begin(ends), std::end(ends));
  for (int t = 0; t < G2P_TIER_COUNT; ++t) {
    for (int p = ends[t] + 1; p <= largest; ++p) g2p_at(s, t, p) = G2P_FILLER;
  }
  end = static_cast<int16_t>(largest);
}

// The symbol of a word for the lexicons over 15 to 237: a symbol at or
// below 32 counts as its code plus 223.
uint8_t lexicon_symbol(const Exception& e, uint8_t c) {
  // Moves 15 to 32 up to 238 to 255. The range ends at 237, so the moved symbols meet no others in
  // the tables.
  if (e.layout.low == 15 && c <= 32) return static_cast<uint8_t>(c + 223);
  return c;
}

bool in_range(const Exception& e, uint8_t c) { return c >= e.layout.low && c <= e.layout.high; }

// The entry of a word, or false.
bool exception_find(const Exception& e, const uint8_t* word, int length, std::string* entry) {
  if (!e.ok || length < 1 || length > e.layout.max_length) return false;
  for (int i = 0; i < length; ++i) {
    if (!in_range(e, word[i])) return false;
  }
  const uint8_t bucket = e.initial[lexicon_symbol(e, word[0])];
  if (bucket == 255 || bucket >= e.buckets) return false;
  // Groups are ordered by length, then by bucket: length 3 and bucket 4 of 10 lie at (2 * 10 + 4)
  // * 6 = byte 144.
  const uint8_t* group = e.groups + ((length - 1) * e.buckets + bucket) * 6;
  const uint32_t first = kvx::get_le16(group);
  const uint32_t last = kvx::get_le16(group + 2);
  const uint32_t base = kvx::get_le16(group + 4);
  // The group runs from first up to but not including last, so equal values mean that no such word
  // exists.
  if (first >= last) return false;
  // A word of one symbol is settled by its group alone and has no key to compare.
  uint32_t found = first;
  if (length > 1) {
    // The further symbols' codes, packed most significant bit first.
    uint8_t key[40] = {};
    const int key_bytes = e.key_bytes[length - 1];
    // The key size comes from the image, while the buffer is fixed; a larger size would make the
    // comparisons read past it.
    if (key_bytes > static_cast<int>(sizeof key)) return false;
    int bit = 0;
    for (int i = 1; i < length; ++i) {
      const uint8_t code = e.code[lexicon_symbol(e, word[i])];
      for (int b = e.layout.key_width - 1; b >= 0; --b, ++bit) {
        // With 5 bits a symbol, a word of four packs three codes into 15 bits, thus two bytes; the
        // unused last bit stays 0.
        if ((code >> b) & 1u) key[bit / 8] = static_cast<uint8_t>(key[bit / 8] | (0x80u >> (bit % 8)));
      }
    }
    const uint32_t keys_at = kvx::get_le32(e.key_offsets + (length - 1) * 4);
    // The index counts the keys of one length across its buckets. A key that would end outside the
    // key bytes gives null, and the search then fails.
    auto key_of = [&](uint32_t idx) -> const uint8_t* {
      const uint64_t at = keys_at + static_cast<uint64_t>(idx) * key_bytes;
      return at + key_bytes <= e.key_size ? e.keys + at : nullptr;
    };
    uint32_t lo = first;
    uint32_t hi = last;
    // Finds the first key not below the one sought. The keys of a group must be in ascending byte
    // order, which matches the order of the codes because they are packed from the top bit down.
    while (lo < hi) {
      const uint32_t mid = lo + (hi - lo) / 2;
      const uint8_t* k = key_of(mid);
      if (k == nullptr) return false;
      if (std::memcmp(k, key, static_cast<size_t>(key_bytes)) < 0) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    // When every key is smaller, lo ends at last, which belongs to the next group and must not be
    // read.
    const uint8_t* k = lo < last ? key_of(lo) : nullptr;
    if (k == nullptr || std::memcmp(k, key, static_cast<size_t>(key_bytes)) != 0) return false;
    found = lo;
  }
  // The base is the entry number of the group's first word: base 120, first 40 and found 43 give
  // entry 123.
  const uint32_t number = base + (found - first);
  if (number >= e.entries) return false;
  const uint32_t offset = msb_field(e.offsets, e.offset_words, number, e.layout.offset_width);
  return e.pool.decode(offset, e.layout.low == 15, entry);
}

// A graph's bit reader (least significant bit first).
class Bits {
 public:
  Bits(const Graph& g, uint32_t at) : m_g(g), m_at(at) {}
  bool ok() const { return m_ok; }
  uint32_t read(int n) {
    uint32_t v = 0;
    // The first bit read becomes the lowest: the bits 1, 0, 1 give 5.
    for (int i = 0; i < n; ++i) v |= static_cast<uint32_t>(bit()) << i;
    return v;
  }
  // Counts the zeros before the first 1, then reads as many further bits, highest first: 0 0 1 0 1
  // gives 5. The smallest value is 1, which is why counts are stored plus one and the callers
  // subtract it.
  uint32_t gamma() {
    int zeros = 0;
    while (m_ok && bit() == 0) {
      // More than 31 zeros would announce a value that does not fit in 32 bits.
      if (++zeros > 31) {
        m_ok = false;
        return 0;
      }
    }
    uint32_t v = 1;
    for (int i = 0; i < zeros; ++i) v = (v << 1) | bit();
    return v;
  }

 private:
  int bit() {
    if (m_at >= m_g.bits) {
      // Reading past the end gives zeros and clears ok(), so a caller has to ask ok() before it
      // relies on the values.
      m_ok = false;
      return 0;
    }
    const uint16_t word = kvx::get_le16(m_g.graph + 2 * (m_at / 16));
    const int b = (word >> (m_at % 16)) & 1;
    ++m_at;
    return b;
  }
  const Graph& m_g;
  uint32_t m_at;
  bool m_ok = true;
};

// The word number of a word in a graph, or false.
bool graph_number(const Graph& g, const uint8_t* word, int length, uint32_t* number) {
  if (!g.ok || length < 1 || length > g.layout.max_length) return false;
  // The lengths in the layout table go up to 30, so the check above keeps the index within this
  // buffer.
  uint8_t codes[64];
  for (int i = 0; i < length; ++i) {
    if (word[i] < 33) return false;
    codes[i] = g.letter[word[i]];
    if (codes[i] == 0) return false;
  }
  const uint8_t* row = nullptr;
  for (int i = 0; i < g.initials; ++i) {
    if (g.initial_rows[i * 9] == codes[0]) row = g.initial_rows + i * 9;
  }
  if (row == nullptr) return false;
  // Starts with the words under earlier initials; the walk adds the rest.
  uint32_t n = kvx::get_le32(row + 1);
  uint32_t node = kvx::get_le32(row + 5);
  // One round more than there are further letters: the last one looks for the end code, so the
  // mere beginning of a longer word is not found.
  for (int i = 1; i <= length; ++i) {
    const uint32_t want = i < length ? codes[i] : static_cast<uint32_t>(g.layout.end_code);
    Bits bits(g, node);
    const uint32_t arcs = bits.gamma() - 1;
    bool found = false;
    for (uint32_t a = 0; a < arcs && bits.ok(); ++a) {
      const uint32_t letter = bits.read(G2P_GRAPH_LETTER_BITS);
      const uint32_t count = bits.gamma() - 1;
      // An end arc carries no target, so nothing may be read for it or the next arc would be read
      // from the wrong bit.
      const uint32_t target = letter != static_cast<uint32_t>(g.layout.end_code) ? bits.read(G2P_GRAPH_TARGET_BITS) : 0;
      if (letter == want) {
        node = target;
        found = true;
        break;
      }
      // The arcs passed over hold the words that come earlier: skipping arcs of 5 and 2 words adds
      // 7 to the number.
      n += count;
    }
    // A node that runs off the end of the graph counts as a miss, even if an arc seemed to fit.
    if (!found || !bits.ok()) return false;
  }
  *number = n;
  return true;
}

bool graph_find(const Graph& g, const uint8_t* word, int length, std::string* entry) {
  uint32_t n = 0;
  if (!graph_number(g, word, length, &n)) return false;
  // A graph with offset width 0 has no offset table; its word number is used directly as the place
  // in the pool.
  uint32_t offset = n;
  if (g.layout.offset_width > 0) {
    if (n >= g.entries) return false;
    offset = msb_field(g.offsets, g.offset_words, n, g.layout.offset_width);
  }
  return g.pool.decode(offset, false, entry);
}

// The region's tier-0 symbols.
std::string region_word(G2pSentence& s, int start, int end) {
  std::string word;
  for (int p = start; p <= end; ++p) word.push_back(static_cast<char>(g2p_at(s, 0, p)));
  return word;
}

bool graph_lookup(int graph, G2pSentence& s, int16_t start, int16_t& end) {
  const Lexicons* lex = lexicons();
  if (lex == nullptr) return false;
  const Graph& g = lex->graph[graph - 1];
  const std::string word = region_word(s, start, end);
  std::string entry;
  // On a miss neither the tiers nor end have been touched.
  if (!graph_find(g, reinterpret_cast<const uint8_t*>(word.data()), static_cast<int>(word.size()), &entry)) {
    return false;
  }
  write_entry(s, entry, g.layout.fields, g.layout.separator, start, end, s.tail);
  return true;
}

bool is_word_char(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 128 && c <= 165);
}

// Brackets a hit of W3 at start..end: 16 23 before and 23 16 after it in
// tier 0, fillers in tiers 1 to 3; the region grows by 4.
void bracket(G2pSentence& s, int16_t start, int16_t& end) {
  // Region 5 to 8 moves to 7 to 10, with brackets at 5 and 6 and at 11 and 12, and end becomes 12.
  // Nothing here checks the room, so the caller must have made sure of four more positions.
  g2p_shift(s, start, end, 2);
  for (int t = 0; t < G2P_RULE_TIER_COUNT; ++t) {
    const uint8_t open[2] = {t == 0 ? G2P_OPEN_WORD : G2P_FILLER, t == 0 ? G2P_WORD_BRACKET : G2P_FILLER};
    g2p_at(s, t, start) = open[0];
    g2p_at(s, t, start + 1) = open[1];
    g2p_at(s, t, end + 3) = open[1];
    g2p_at(s, t, end + 4) = open[0];
  }
  // The shift leaves old marks behind at the vacated positions; the bracket positions carry none.
  s.marks[start - 1] = s.marks[start] = 0;
  s.marks[end + 2] = s.marks[end + 3] = 0;
  end = static_cast<int16_t>(end + 4);
}

}  // namespace

bool g2p_lexicon_check(const uint8_t* bytes, size_t size, G2pLexiconImage* image) {
  // Header and section table together: 24 + 8 * 11 = 112 bytes. No section may start before that.
  const size_t table = G2P_LEXICON_HEADER + 8 * G2P_LEXICON_SECTIONS;
  if (bytes == nullptr || size < table || std::memcmp(bytes, G2P_LEXICON_MAGIC, 8) != 0) return false;
  if (kvx::get_le32(bytes + 8) != size || kvx::get_le32(bytes + 16) != G2P_LEXICON_SECTIONS) return false;
  // Covers everything after the header, so the section table is checked along with the contents.
  if (g2p_lexicon_checksum(bytes + G2P_LEXICON_HEADER, size - G2P_LEXICON_HEADER) != kvx::get_le32(bytes + 12)) {
    return false;
  }
  image->bytes = bytes;
  image->size = size;
  for (int i = 0; i < G2P_LEXICON_SECTIONS; ++i) {
    const uint32_t offset = kvx::get_le32(bytes + G2P_LEXICON_HEADER + 8 * i);
    const uint32_t length = kvx::get_le32(bytes + G2P_LEXICON_HEADER + 8 * i + 4);
    // The offset is compared with the size first, so that the subtraction cannot wrap; a sum of
    // both values could.
    if (offset < table || offset > size || length > size - offset) return false;
    image->section_offset[i] = offset;
    image->section_size[i] = length;
  }
  Lexicons probe;
  // The contents are parsed once into a view that is thrown away, so an accepted image has only
  // sections that can be read. After a refusal the image structure may already be partly filled.
  return parse_all(*image, &probe);
}

void g2p_lexicons_attach(SycProcess* engine) {
  const char* named = rsrc_get(engine, nullptr, "Syc", "Lowmarsh", "G2p", "Lexicons", nullptr);
  const std::string name = named != nullptr && *named != '\0' ? named : kDefaultName;
  std::vector<std::string> candidates;
  // An absolute name is the only candidate; a plain name is looked for in the directory from the
  // resources first, then in the default directory.
  if (name[0] == '/') {
    candidates.push_back(name);
  } else {
    const char* dir = rsrc_get(engine, nullptr, nullptr);
    if (dir != nullptr && *dir != '\0') candidates.push_back(std::string(dir) + "/" + name);
    candidates.push_back(kvx::data_path(kDefaultDir) + "/" + name);
  }
  // Held while the file is read, so two engines that start together load an image only once.
  std::lock_guard<std::mutex> lock(g_load_lock);
  if (g_loaded == nullptr) g_loaded = new std::map<std::string, Loaded>();
  for (const std::string& path : candidates) {
    // An image loaded earlier under the same path is used again without reading the file.
    auto it = g_loaded->find(path);
    if (it == g_loaded->end()) {
      std::ifstream in(path, std::ios::binary);
      // A file that cannot be opened passes the turn to the next candidate, whereas a damaged one
      // ends the search below and leaves the current lexicons as they were.
      if (!in) continue;
      Loaded loaded;
      loaded.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (!g2p_lexicon_check(loaded.bytes.data(), loaded.bytes.size(), &loaded.image) ||
          !parse_all(loaded.image, &loaded.lexicons)) {
        SycMsg(engine, SYC_LVL_ATTENTION, "dg2p: lexicon image %s refused (damaged), no lexicon lookups\n",
               path.c_str());
        return;
      }
      it = g_loaded->emplace(path, std::move(loaded)).first;
      // The view points into the map's own copy.
      Loaded& kept = it->second;
      // The views hold plain pointers into the bytes, so they are set again after the move.
      // Entries of a std::map keep their place when others are added, so the pointers published
      // below stay valid.
      kept.image.bytes = kept.bytes.data();
      parse_all(kept.image, &kept.lexicons);
    }
    // Stored only now that the tables are complete, since lookups on other threads may use them at
    // once.
    g_image.store(&it->second.image, std::memory_order_release);
    g_lexicons.store(&it->second.lexicons, std::memory_order_release);
    return;
  }
  SycMsg(engine, SYC_LVL_ATTENTION, "dg2p: lexicon image %s not found, no lexicon lookups\n", name.c_str());
}

const G2pLexiconImage* g2p_lexicons() { return g_image.load(std::memory_order_acquire); }

void g2p_lexicons_use(const G2pLexiconImage* image) {
  std::lock_guard<std::mutex> lock(g_load_lock);
  // A null image switches the lookups off; they then report a miss.
  if (image == nullptr) {
    g_image.store(nullptr);
    g_lexicons.store(nullptr);
    return;
  }
  // The views are kept by the image's address, so the caller has to keep the image and its bytes
  // for as long as they are in use.
  if (g_views == nullptr) g_views = new std::map<const G2pLexiconImage*, Lexicons>();
  Lexicons& lex = (*g_views)[image];
  if (!parse_all(*image, &lex)) {
    g_views->erase(image);
    return;
  }
  g_image.store(image);
  g_lexicons.store(&lex);
}

uint8_t g2p_exception_lookup(int step, G2pSentence& s, int16_t& start, int16_t& end) {
  // Cleared first, so that every way out without a hit leaves found at 0, in step with the return
  // value.
  s.tiers.found = 0;
  const Lexicons* lex = lexicons();
  if (lex == nullptr) return 0;
  const Exception* e = nullptr;
  for (int i = 0; i < G2P_EXCEPTION_LEXICONS; ++i) {
    // Turns the step number into the section index, as the steps are not consecutive.
    if (g2p_exception_steps[i] == step) e = &lex->exception[i];
  }
  if (e == nullptr) return 0;
  const std::string word = region_word(s, start, end);
  std::string entry;
  if (!exception_find(*e, reinterpret_cast<const uint8_t*>(word.data()), static_cast<int>(word.size()), &entry)) {
    return 0;
  }
  write_entry(s, entry, e->layout.fields, e->layout.separator, start, end, s.tail);
  s.tiers.found = 1;
  return 1;
}

// Tries ever looser forms of the word in the third graph: the region as it is, then without outer
// punctuation, then with fewer closing full stops, and at last in small letters. The first hit is
// bracketed.
uint8_t g2p_word_lookup(G2pSentence& s, int16_t& start, int16_t& end) {
  s.tiers.found = 0;
  if (lexicons() == nullptr || end < start) return 0;
  // Each failed attempt and the change to small letters must leave tier 0 as it was for the next
  // attempt or the caller.
  uint8_t saved[G2P_TIER_SIZE];
  std::memcpy(saved, s.tiers.tier[0], sizeof saved);
  const int16_t original_end = end;
  int16_t e = end;
  // Works on a copy of end, and the room for the four bracket positions is checked before bracket
  // moves anything.
  if (graph_lookup(3, s, start, e) && e + 4 < s.tail - 1) {
    bracket(s, start, e);
    end = e;
    s.tiers.found = 1;
    return 1;
  }
  // Leading and trailing characters that are no letters or digits.
  int a = start;
  while (a <= end && !is_word_char(g2p_at(s, 0, a)) && g2p_at(s, 0, a) != '.' && g2p_at(s, 0, a) != '+') ++a;
  int b = end;
  while (b >= a && !is_word_char(g2p_at(s, 0, b)) && g2p_at(s, 0, b) != '+' && g2p_at(s, 0, b) != '.' &&
         g2p_at(s, 0, b) != '=') {
    --b;
  }
  auto attempt = [&](int from, int to) -> bool {
    // Happens when the region holds nothing but trimmed characters, which leaves b below a.
    if (to < from) return false;
    const int trailing = end - to;
    uint8_t cut[G2P_TIER_SIZE];
    // The entry may be longer than the word and bracket moves only the word itself, so the
    // characters behind it are kept aside and written back afterwards.
    std::memcpy(cut, &g2p_at(s, 0, to + 1), static_cast<size_t>(trailing));
    int16_t e2 = static_cast<int16_t>(to);
    if (!graph_lookup(3, s, static_cast<int16_t>(from), e2) || e2 + 4 + trailing >= s.tail - 1) {
      std::memcpy(s.tiers.tier[0], saved, sizeof saved);
      return false;
    }
    bracket(s, static_cast<int16_t>(from), e2);
    // With the word at 1 to 4, one character behind it and an entry of 6, the brackets end at 10,
    // the character goes to 11, and end is 11.
    for (int i = 0; i < trailing; ++i) {
      g2p_at(s, 0, e2 + 1 + i) = cut[i];
      g2p_at(s, 1, e2 + 1 + i) = G2P_BLANK;
      g2p_at(s, 2, e2 + 1 + i) = G2P_BLANK;
      g2p_at(s, 3, e2 + 1 + i) = i == 0 ? G2P_FILLER : G2P_BLANK;
    }
    end = static_cast<int16_t>(e2 + trailing);
    s.tiers.found = 1;
    return true;
  };
  // Skipped when nothing was trimmed, as the same word has just been looked up.
  if ((a != start || b != end) && attempt(a, b)) return 1;
  // Drops one full stop at a time: "etc..." is tried as "etc..", "etc." and "etc", so an entry
  // that keeps its own full stop wins over one without.
  for (int to = b; to > a && g2p_at(s, 0, to) == '.'; --to) {
    if (attempt(a, to - 1)) return 1;
  }
  bool capitals = false;
  for (int p = a; p <= b; ++p) capitals = capitals || (g2p_at(s, 0, p) >= 'A' && g2p_at(s, 0, p) <= 'Z');
  if (capitals) {
    for (int p = a; p <= b; ++p) {
      uint8_t& c = g2p_at(s, 0, p);
      // Changed in tier 0 itself, because attempt reads the word from there; on a miss the saved
      // copy brings the capitals back.
      if (c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c + 32);
    }
    const bool hit = attempt(a, b);
    if (hit) return 1;
  }
  std::memcpy(s.tiers.tier[0], saved, sizeof saved);
  end = original_end;
  return 0;
}

// Runs the word classes of a compound through a fixed automaton, starting in state 0. "NN" passes
// 0, 3, 12 and is accepted; "NP" ends in 13 and is not.
bool g2p_compound_accepts(const char* classes) {
  // Transitions per state for J L N P S V; state 2 is dead.
  static constexpr uint8_t kNext[24][6] = {
      {1, 2, 3, 4, 5, 6},     {7, 2, 8, 9, 2, 8},     {2, 2, 2, 2, 2, 2},      {10, 11, 12, 13, 14, 10},
      {15, 2, 16, 17, 2, 18}, {2, 19, 18, 2, 20, 2},  {2, 19, 18, 21, 2, 22},  {2, 2, 2, 2, 2, 2},
      {2, 2, 8, 2, 2, 2},     {2, 2, 7, 9, 2, 2},     {2, 2, 7, 9, 2, 2},      {2, 2, 16, 13, 2, 10},
      {9, 13, 12, 13, 2, 7},  {2, 2, 16, 13, 2, 7},   {7, 2, 2, 2, 14, 2},     {2, 2, 8, 2, 2, 2},
      {2, 23, 16, 23, 2, 2},  {15, 2, 16, 17, 2, 18}, {2, 19, 18, 2, 2, 2},    {2, 2, 7, 2, 2, 2},
      {2, 19, 2, 2, 20, 2},   {2, 2, 7, 21, 2, 7},    {2, 19, 7, 21, 2, 22},   {2, 2, 16, 23, 2, 2},
  };
  static constexpr bool kAccepting[24] = {false, true, false, true,  true, true,  true,  true,
                                          true,  false, true, false, true, false, false, false,
                                          true,  false, true, false, false, false, true, false};
  // An empty sequence is no compound, and a letter outside the six classes refuses the whole
  // sequence.
  if (classes == nullptr || *classes == '\0') return false;
  int state = 0;
  for (const char* c = classes; *c != '\0'; ++c) {
    const char* letters = "JLNPSV";
    const char* at = std::strchr(letters, *c);
    if (at == nullptr) return false;
    // The place of the letter in the string is the column of the table, so the two orders must
    // stay the same.
    state = kNext[state][at - letters];
  }
  return kAccepting[state];
}

namespace {

// The region's word-class sequence: tier 1, fillers and blanks left out.
std::string class_sequence(G2pSentence& s, int start, int end) {
  std::string classes;
  for (int p = start; p <= end; ++p) {
    const uint8_t c = g2p_at(s, 1, p);
    if (c != G2P_FILLER && c != G2P_BLANK) classes.push_back(static_cast<char>(c));
  }
  return classes;
}

// One level of the splitter: parts from p on; the region is start..end.
bool split_from(G2pSentence& s, int16_t start, int16_t& end, int p, bool last_part, int depth) {
  // Tested before the check on p, because p lies beyond the text here: all parts are placed and
  // only their sequence of classes is left to judge.
  if (last_part) {
    if (g2p_compound_accepts(class_sequence(s, start, end).c_str())) {
      end = static_cast<int16_t>(end - 1);
      return true;
    }
    return false;
  }
  // Allows at most 13 parts, depths 0 to 12, which also limits the copies of the tiers that each
  // level keeps on the stack.
  if (depth > 12 || p > end) return false;
  // Used below without a null check; g2p_compound_split has made it before the first level.
  const Lexicons* lex = lexicons();
  const int count = end - p + 1;
  // The tiers 0 to 3 from p on, to put back.
  uint8_t saved[G2P_RULE_TIER_COUNT][G2P_TIER_SIZE];
  for (int t = 0; t < G2P_RULE_TIER_COUNT; ++t) std::memcpy(saved[t], &g2p_at(s, t, p), static_cast<size_t>(count));
  const int16_t saved_end = end;
  // Starts with the whole remainder and shortens it from the end, so long parts are preferred.
  // When the later parts fail, the next shorter one is tried here.
  for (int m = end; m >= p; --m) {
    const std::string part = region_word(s, p, m);
    std::string entry;
    const uint8_t* w = reinterpret_cast<const uint8_t*>(part.data());
    const int n = static_cast<int>(part.size());
    const G2pGraphLayout* layout = nullptr;
    if (graph_find(lex->graph[0], w, n, &entry)) {
      layout = &g2p_graph_layouts[0];
    } else if (graph_find(lex->graph[1], w, n, &entry)) {
      layout = &g2p_graph_layouts[1];
    }
    if (layout == nullptr) continue;
    // The part's entry, then the letters behind it.
    const int behind = end - m;
    int16_t part_end = static_cast<int16_t>(m);
    if (part_end + behind + 2 >= s.tail - 1) continue;
    write_entry(s, entry, layout->fields, layout->separator, static_cast<int16_t>(p), part_end, s.tail);
    if (behind == 0) {
      // Tier 1 keeps the part's classes; the extra position for the
      // automaton's end is the one the success takes back.
      int16_t new_end = static_cast<int16_t>(part_end + 1);
      // A filler in tier 1 is left out of the class sequence, so the extra position does not
      // affect the verdict.
      for (int t = 0; t < G2P_RULE_TIER_COUNT; ++t) g2p_at(s, t, new_end) = G2P_FILLER;
      if (split_from(s, start, new_end, part_end + 1, true, depth + 1)) {
        end = new_end;
        return true;
      }
    } else {
      const int boundary = part_end + 1;
      for (int t = 0; t < G2P_RULE_TIER_COUNT; ++t) {
        g2p_at(s, t, boundary) = t == 0 ? G2P_MORPHEME : G2P_FILLER;
        // The entry may have overwritten the letters behind the part, so they come from the saved
        // copy. With p=1, end=9, m=5 and an entry of 6, the boundary is at 7 and the four letters
        // go to 8 to 11.
        std::memcpy(&g2p_at(s, t, boundary + 1), &saved[t][m - p + 1], static_cast<size_t>(behind));
      }
      int16_t new_end = static_cast<int16_t>(boundary + behind);
      if (split_from(s, start, new_end, boundary + 1, false, depth + 1)) {
        end = new_end;
        return true;
      }
    }
    // Puts the text back before a shorter part is tried, since the entry and the deeper levels
    // have written over it.
    for (int t = 0; t < G2P_RULE_TIER_COUNT; ++t) {
      std::memcpy(&g2p_at(s, t, p), saved[t], static_cast<size_t>(count));
    }
    end = saved_end;
  }
  return false;
}

}  // namespace

uint8_t g2p_compound_split(G2pSentence& s, int16_t& start, int16_t& end) {
  if (lexicons() == nullptr || end < start) return 0;
  // The splitter works on a copy, so end keeps its value when no split is accepted.
  int16_t e = end;
  if (!split_from(s, start, e, start, false, 0)) return 0;
  end = e;
  return 1;
}
