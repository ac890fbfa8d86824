// The packer of the Dutch lexicons (see lexpack.h).
#include "tools/dg2p_lexpack/lexpack.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>

#include "lowmarsh/dg2p/g2p_lexicon_image.h"
#include "tools/g2p_rulec/g2p_rulec.h"

namespace {

// Turns the text sources of the lexicons into rows of symbol bytes and packs these into one binary
// image. The readers split lines into fields, translate them into symbols and collect the rows in
// a LexSources; lexpack_pack then builds a section per exception lexicon and per word graph and
// joins them behind a header with a section table and a checksum. Bad rows and exceeded limits are
// thrown as Failure inside; the row readers and lexpack_pack catch it and return false with its
// message. A seed has to be merged in with lexpack_add_seed before packing.
struct Failure {
  std::string message;
};

// Low byte first, whatever the host's byte order. Bits above the sixteenth are dropped, so
// pack_exception checks its group indexes before it writes them.
void put16(std::vector<uint8_t>* out, uint32_t v) {
  out->push_back(static_cast<uint8_t>(v & 0xFF));
  out->push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}
// Overwrites four bytes that are already there: the header and the section table are written as
// zeros first and filled in once the sizes are known.
void set32(std::vector<uint8_t>* out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

// The separator is a bar with a space on both sides; a bar without them stays part of its field.
// Empty fields are kept, so the callers' field counts include them.
std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> out;
  size_t at = 0;
  while (true) {
    const size_t bar = line.find(" | ", at);
    std::string f = line.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
    while (!f.empty() && (f.back() == ' ' || f.back() == '\t' || f.back() == '\r')) f.pop_back();
    while (!f.empty() && (f.front() == ' ' || f.front() == '\t')) f.erase(0, 1);
    out.push_back(f);
    if (bar == std::string::npos) break;
    at = bar + 3;
  }
  return out;
}

// Byte-pair compression of a set of strings: pairs take codes no string
// uses; returns the pair table and rewrites the strings.
std::array<uint8_t, 512> compress(std::vector<std::vector<uint8_t>>* strings) {
  // Indexed by code: pairs[2 * code] and the byte after it are the two bytes the code stands for.
  // Codes that got no pair keep zeros.
  std::array<uint8_t, 512> pairs{};
  // The end mark counts as used even where no string holds it: the packers put it after each
  // string in the pool, and a pair with that code would look like the end of an entry.
  std::set<uint8_t> used = {0, G2P_ENTRY_END};
  for (const auto& s : *strings) used.insert(s.begin(), s.end());
  std::vector<uint8_t> free_codes;
  for (int c = 1; c < 256; ++c) {
    if (used.count(static_cast<uint8_t>(c)) == 0) free_codes.push_back(static_cast<uint8_t>(c));
  }
  // Pairs are counted anew in each round, in the strings as rewritten so far, so a code may stand
  // for a pair that holds earlier codes and has to be expanded repeatedly. With four strings abab,
  // and 1 and 2 free, 1 becomes ab (8 times), the strings become 1 1, and 2 then becomes 1 1 (4
  // times).
  for (uint8_t code : free_codes) {
    std::map<std::pair<uint8_t, uint8_t>, int> counts;
    for (const auto& s : *strings) {
      for (size_t i = 0; i + 1 < s.size(); ++i) ++counts[{s[i], s[i + 1]}];
    }
    // Among equally frequent pairs the first in map order wins, which makes the output the same
    // for the same input.
    auto best = std::max_element(counts.begin(), counts.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    // As this is the most frequent pair, no other one reaches four uses either, and the remaining
    // codes stay free.
    if (best == counts.end() || best->second < 4) break;
    const auto [a, b] = best->first;
    pairs[2 * code] = a;
    pairs[2 * code + 1] = b;
    for (auto& s : *strings) {
      std::vector<uint8_t> out;
      for (size_t i = 0; i < s.size(); ++i) {
        // Replacement runs from left to right without overlap: aaa becomes the code of aa and a
        // single a, although the count above saw aa twice.
        if (i + 1 < s.size() && s[i] == a && s[i + 1] == b) {
          out.push_back(code);
          ++i;
        } else {
          out.push_back(s[i]);
        }
      }
      s = std::move(out);
    }
  }
  return pairs;
}

// A bit array of u16 words, fields most significant bit first.
struct MsbBits {
  std::vector<uint16_t> words;
  uint64_t bits = 0;
  void put(uint32_t value, int width) {
    for (int i = width - 1; i >= 0; --i, ++bits) {
      if (bits / 16 >= words.size()) words.push_back(0);
      // The first bit of a word is its bit 15: put(5, 3) on an empty array gives 0xA000.
      if ((value >> i) & 1u) words[bits / 16] = static_cast<uint16_t>(words[bits / 16] | (1u << (15 - bits % 16)));
    }
  }
};

// A bit stream of u16 words, least significant bit first.
struct LsbBits {
  std::vector<uint16_t> words;
  uint32_t bits = 0;
  void bit(int b) {
    if (bits / 16 >= words.size()) words.push_back(0);
    if (b) words[bits / 16] = static_cast<uint16_t>(words[bits / 16] | (1u << (bits % 16)));
    ++bits;
  }
  void put(uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bit((value >> i) & 1u);
  }
  // Elias gamma code: n zeros, then the n + 1 bits of v from the highest down, whose leading 1
  // ends the zeros. 5 is written 0 0 1 0 1. Zero has no such code, so the callers pass their value
  // plus one.
  void gamma(uint32_t v) {
    int n = 0;
    while ((v >> (n + 1)) != 0) ++n;
    for (int i = 0; i < n; ++i) bit(0);
    for (int i = n; i >= 0; --i) bit((v >> i) & 1u);
  }
};

void put_pool(std::vector<uint8_t>* out, const std::array<uint8_t, 512>& pairs, const std::vector<uint8_t>& pool) {
  out->insert(out->end(), pairs.begin(), pairs.end());
  put32(out, static_cast<uint32_t>(pool.size()));
  out->insert(out->end(), pool.begin(), pool.end());
}

std::vector<uint8_t> pack_exception(const std::vector<LexRow>& rows, const G2pExceptionLayout& layout) {
  // Where the symbol range starts at 15, the symbols 15 to 32 are stored as 238 to 255. Tables,
  // keys and entries must use the same shift, and a flag in the section head records it.
  const bool shifted = layout.low == 15;
  auto symbol = [&](uint8_t c) { return shifted && c <= 32 ? static_cast<uint8_t>(c + 223) : c; };
  // Check the rows; the buckets and codes.
  std::map<uint8_t, int> bucket_of;
  std::set<uint8_t> further;
  std::map<std::vector<uint8_t>, std::vector<uint8_t>> unique;
  for (const LexRow& r : rows) {
    if (r.word.empty() || static_cast<int>(r.word.size()) > layout.max_length) {
      throw Failure{"E" + std::to_string(layout.step) + ": word length out of 1 to " + std::to_string(layout.max_length)};
    }
    for (uint8_t c : r.word) {
      if (c < layout.low || c > layout.high) throw Failure{"E" + std::to_string(layout.step) + ": symbol out of range"};
    }
    // The first symbol selects the bucket and is left out of the key; the symbols after it get key
    // codes. A word of one symbol therefore has an empty key.
    bucket_of[symbol(r.word[0])] = 0;
    for (size_t i = 1; i < r.word.size(); ++i) further.insert(symbol(r.word[i]));
    // A word given twice keeps the entry of its last row.
    unique[r.word] = r.entry;
  }
  int b = 0;
  for (auto& [c, bucket] : bucket_of) bucket = b++;
  // Bucket numbers thus stay below 254, clear of the 255 that marks a symbol without a bucket in
  // the table of initials.
  if (b > 254) throw Failure{"too many initial symbols"};
  std::array<uint8_t, 256> code{};
  // Code 0 is left to symbols that occur nowhere after a first letter. With a key width of 5 there
  // is room for 31 symbols: next_code then ends at 32, and one more symbol fails the check below.
  int next_code = 1;
  for (uint8_t c : further) code[c] = static_cast<uint8_t>(next_code++);
  if (next_code > (1 << layout.key_width)) {
    throw Failure{"E" + std::to_string(layout.step) + ": more symbols than the key width codes"};
  }
  // An empty lexicon still gets one bucket, whose groups are empty.
  const int buckets = std::max(b, 1);
  // Keys per length and bucket, sorted.
  struct Item {
    int length;
    int bucket;
    std::vector<uint8_t> key;
    std::vector<uint8_t> entry;
  };
  std::vector<Item> items;
  std::vector<int> key_bytes(static_cast<size_t>(layout.max_length), 0);
  // The bits of the symbols after the first, rounded up to whole bytes: at width 5 a word of 4
  // symbols needs 15 bits, so 2 bytes.
  for (int L = 1; L <= layout.max_length; ++L) key_bytes[L - 1] = ((L - 1) * layout.key_width + 7) / 8;
  for (const auto& [word, entry] : unique) {
    Item it{static_cast<int>(word.size()), bucket_of[symbol(word[0])], std::vector<uint8_t>(key_bytes[word.size() - 1], 0), entry};
    int bit = 0;
    for (size_t i = 1; i < word.size(); ++i) {
      const uint8_t c = code[symbol(word[i])];
      for (int k = layout.key_width - 1; k >= 0; --k, ++bit) {
        // Codes go in with their highest bit first, so comparing keys byte by byte orders them as
        // their code sequences. At width 5 the codes 3 and 1 give 0x18 0x40; the spare bits at the
        // end stay zero.
        if ((c >> k) & 1u) it.key[bit / 8] = static_cast<uint8_t>(it.key[bit / 8] | (0x80u >> (bit % 8)));
      }
    }
    items.push_back(std::move(it));
  }
  // This order fixes the whole section: the groups, the keys, the offsets and the pool all follow
  // it, so one index leads from a key to its entry. Changing it for one of them would pair words
  // with wrong entries.
  std::sort(items.begin(), items.end(), [](const Item& x, const Item& y) {
    return std::tie(x.length, x.bucket, x.key) < std::tie(y.length, y.bucket, y.key);
  });
  // Pool.
  std::vector<std::vector<uint8_t>> strings;
  for (const Item& it : items) {
    std::vector<uint8_t> s;
    // Entries are not held to the symbol range of the words, so bytes below 15 can occur here and
    // stay as they are.
    for (uint8_t c : it.entry) s.push_back(shifted && c >= 15 && c <= 32 ? static_cast<uint8_t>(c + 223) : c);
    strings.push_back(s);
  }
  const std::array<uint8_t, 512> pairs = compress(&strings);
  std::vector<uint8_t> pool;
  MsbBits offsets;
  for (const auto& s : strings) {
    // The limit applies to where an entry starts, since that is what the offset stores; the last
    // entry may run past it.
    if (pool.size() >= (1u << layout.offset_width)) throw Failure{"E" + std::to_string(layout.step) + ": pool too large for its offsets"};
    offsets.put(static_cast<uint32_t>(pool.size()), layout.offset_width);
    pool.insert(pool.end(), s.begin(), s.end());
    pool.push_back(G2P_ENTRY_END);
  }
  // Section.
  std::vector<uint8_t> out;
  out.push_back(static_cast<uint8_t>(layout.step));
  out.push_back(static_cast<uint8_t>(layout.max_length));
  out.push_back(static_cast<uint8_t>(buckets));
  out.push_back(static_cast<uint8_t>(layout.key_width));
  out.push_back(static_cast<uint8_t>(layout.offset_width));
  out.push_back(shifted ? 1 : 0);
  // Two zero bytes bring the head to 8 bytes; with the two tables of 256 after it, the key sizes
  // start at byte 520 of the section.
  put16(&out, 0);
  std::array<uint8_t, 256> initial;
  initial.fill(255);
  for (const auto& [c, bucket] : bucket_of) initial[c] = static_cast<uint8_t>(bucket);
  out.insert(out.end(), initial.begin(), initial.end());
  out.insert(out.end(), code.begin(), code.end());
  for (int L = 1; L <= layout.max_length; ++L) out.push_back(static_cast<uint8_t>(key_bytes[L - 1]));
  // Groups: indexes within each length's run of keys.
  std::vector<uint32_t> length_start(static_cast<size_t>(layout.max_length) + 1, 0);
  for (size_t i = 0; i < items.size(); ++i) {
    if (i == 0 || items[i].length != items[i - 1].length) length_start[items[i].length - 1] = static_cast<uint32_t>(i);
  }
  // first and end count within the words of this length, base within all items. With 2 items of
  // length 1 and 5 of length 2 in buckets 0 0 1 1 1, bucket 1 of length 2 gets first 2, end 5 and
  // base 4. Key k of the group then has the offset numbered base + k - first. An empty group is 0
  // 0 0.
  for (int L = 1; L <= layout.max_length; ++L) {
    for (int bk = 0; bk < buckets; ++bk) {
      uint32_t first = 0;
      uint32_t end = 0;
      uint32_t base = 0;
      bool seen = false;
      uint32_t idx_in_length = 0;
      for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].length != L) continue;
        if (items[i].bucket == bk) {
          if (!seen) {
            first = idx_in_length;
            base = static_cast<uint32_t>(i);
            seen = true;
          }
          end = idx_in_length + 1;
        }
        ++idx_in_length;
      }
      // The three numbers are stored in 16 bits, so larger ones have to be refused here rather
      // than cut off by put16.
      if (base > 0xFFFF || end > 0xFFFF) throw Failure{"too many exception entries"};
      put16(&out, first);
      put16(&out, end);
      put16(&out, base);
    }
  }
  std::vector<uint8_t> keys;
  // Keys of one length share one size, so the start of their run and an index find a key without a
  // stored length. A length without words has the start of the next run.
  std::vector<uint32_t> key_offset(static_cast<size_t>(layout.max_length), 0);
  for (int L = 1; L <= layout.max_length; ++L) {
    key_offset[L - 1] = static_cast<uint32_t>(keys.size());
    for (const Item& it : items) {
      if (it.length == L) keys.insert(keys.end(), it.key.begin(), it.key.end());
    }
  }
  for (uint32_t k : key_offset) put32(&out, k);
  put32(&out, static_cast<uint32_t>(keys.size()));
  out.insert(out.end(), keys.begin(), keys.end());
  put32(&out, static_cast<uint32_t>(items.size()));
  const size_t words = (items.size() * layout.offset_width + 15) / 16;
  offsets.words.resize(words, 0);
  for (uint16_t w : offsets.words) put16(&out, w);
  put_pool(&out, pairs, pool);
  return out;
}

// A trie node of a word graph.
struct Node {
  // Encoding goes through this map in ascending letter code, the order in which the words are
  // numbered; an unordered container would break the numbering.
  std::map<uint32_t, std::unique_ptr<Node>> arcs;  // by letter code
  bool accepting = false;
  // Includes the word that ends at this node itself.
  uint64_t weight = 0;  // of the words below
  uint32_t bit = 0;
};

// Builds a trie whose arcs carry weights, so that a word's number is the sum of the weights before
// it: those of smaller first letters, and in each node on its path those of the arcs passed over.
// For a, ab and b with weight 1, the initial rows give a 0 and b 2, and ab gets 1 by passing the
// end arc of a. The number is an index into the offsets or, where offset_width is 0, the pool
// offset itself.
std::vector<uint8_t> pack_graph(const std::vector<LexRow>& rows, const G2pGraphLayout& layout) {
  std::map<std::vector<uint8_t>, std::vector<uint8_t>> unique;
  std::set<uint8_t> letters;
  for (const LexRow& r : rows) {
    if (r.word.empty() || static_cast<int>(r.word.size()) > layout.max_length) {
      throw Failure{"W" + std::to_string(layout.graph) + ": word length out of 1 to " + std::to_string(layout.max_length)};
    }
    for (uint8_t c : r.word) {
      if (c < 33 || c > 254) throw Failure{"W" + std::to_string(layout.graph) + ": symbol out of range"};
      letters.insert(c);
    }
    unique[r.word] = r.entry;
  }
  std::array<uint8_t, 256> letter{};
  int next = 1;
  for (uint8_t c : letters) {
    // The end of a word is written as an arc with end_code, so no letter may have that code. With
    // end_code 3 the letters get 1, 2, 4 and so on; 0 stays for symbols that occur in no word.
    if (next == layout.end_code) ++next;
    letter[c] = static_cast<uint8_t>(next++);
  }
  if (next >= (1 << G2P_GRAPH_LETTER_BITS)) throw Failure{"W" + std::to_string(layout.graph) + ": too many letters"};
  // Entries' strings, compressed, in word order.
  std::vector<std::vector<uint8_t>> strings;
  std::vector<std::vector<uint32_t>> codes;
  for (const auto& [word, entry] : unique) {
    strings.push_back(entry);
    std::vector<uint32_t> c;
    for (uint8_t s : word) c.push_back(letter[s]);
    codes.push_back(c);
  }
  const std::array<uint8_t, 512> pairs = compress(&strings);
  // Word order: by letter codes, the end of a word before its extensions.
  std::vector<size_t> order(codes.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return codes[a] < codes[b]; });
  std::vector<uint8_t> pool;
  std::vector<uint32_t> offset_of(codes.size());
  for (size_t i : order) {
    // The pool is filled in word order, which the weights below depend on when they add up to pool
    // offsets.
    offset_of[i] = static_cast<uint32_t>(pool.size());
    pool.insert(pool.end(), strings[i].begin(), strings[i].end());
    pool.push_back(G2P_ENTRY_END);
  }
  // Trie; a word's weight: 1, or its pool bytes where the number is the
  // pool offset.
  Node root;
  for (size_t i : order) {
    Node* n = &root;
    // The added 1 is the end mark. Compressed entries of 3 and 5 bytes weigh 4 and 6, so the third
    // word gets 10, just where its entry starts in the pool.
    const uint64_t w = layout.offset_width > 0 ? 1 : strings[i].size() + 1;
    for (uint32_t c : codes[i]) {
      n->weight += w;
      auto& child = n->arcs[c];
      if (!child) child = std::make_unique<Node>();
      n = child.get();
    }
    n->weight += w;
    n->accepting = true;
  }
  // Encode, children after their parent; the end arc first in each node.
  LsbBits bits;
  std::vector<std::pair<Node*, uint32_t>> fixups;  // target field positions
  // Writes a node's whole arc list before its first child, which keeps the list in one piece. The
  // children's positions are not known by then, so their target fields are zeros of fixed width,
  // noted in fixups and filled in after the last node.
  std::function<void(Node*)> encode = [&](Node* n) {
    n->bit = bits.bits;
    const uint32_t arcs = static_cast<uint32_t>(n->arcs.size()) + (n->accepting ? 1 : 0);
    bits.gamma(arcs + 1);
    std::vector<std::pair<Node*, uint32_t>> mine;
    if (n->accepting) {
      bits.put(static_cast<uint32_t>(layout.end_code), G2P_GRAPH_LETTER_BITS);
      // What the children do not account for is the weight of the word ending here. Its arc comes
      // first because a word is numbered before its extensions.
      uint64_t own = n->weight;
      for (auto& [c, child] : n->arcs) own -= child->weight;
      bits.gamma(static_cast<uint32_t>(own) + 1);
    }
    for (auto& [c, child] : n->arcs) {
      bits.put(c, G2P_GRAPH_LETTER_BITS);
      bits.gamma(static_cast<uint32_t>(child->weight) + 1);
      mine.emplace_back(child.get(), bits.bits);
      bits.put(0, G2P_GRAPH_TARGET_BITS);
    }
    for (auto& [child, at] : mine) {
      encode(child);
      fixups.emplace_back(child, at);
    }
  };
  // Initials: the words before each first letter, and the node after it.
  std::vector<uint8_t> initial_rows;
  uint64_t before = 0;
  // The root is not encoded as a node; its arcs become these rows of 9 bytes, with the first
  // letter, the sum of the weights before it and the bit position of its node.
  for (auto& [c, child] : root.arcs) {
    encode(child.get());
    initial_rows.push_back(static_cast<uint8_t>(c));
    put32(&initial_rows, static_cast<uint32_t>(before));
    put32(&initial_rows, child->bit);
    before += child->weight;
  }
  // Targets are bit positions in the stream, so its whole length has to fit the target field; this
  // is checked before positions are written into it.
  if (bits.bits >= (1u << G2P_GRAPH_TARGET_BITS)) throw Failure{"graph too large"};
  for (auto& [child, at] : fixups) {
    // Setting bits is enough since the fields were written as zeros. The lowest bit comes first,
    // as in LsbBits::put.
    for (int i = 0; i < G2P_GRAPH_TARGET_BITS; ++i) {
      const uint32_t pos = at + static_cast<uint32_t>(i);
      uint16_t& w = bits.words[pos / 16];
      if ((child->bit >> i) & 1u) w = static_cast<uint16_t>(w | (1u << (pos % 16)));
    }
  }
  std::vector<uint8_t> out;
  out.push_back(static_cast<uint8_t>(layout.graph));
  out.push_back(static_cast<uint8_t>(layout.end_code));
  out.push_back(static_cast<uint8_t>(layout.offset_width));
  out.push_back(0);
  out.insert(out.end(), letter.begin(), letter.end());
  put16(&out, static_cast<uint32_t>(root.arcs.size()));
  out.insert(out.end(), initial_rows.begin(), initial_rows.end());
  put32(&out, bits.bits);
  for (uint16_t w : bits.words) put16(&out, w);
  // Word numbers in order are 0, 1, ...: the offset array in that order.
  MsbBits offsets;
  if (layout.offset_width > 0) {
    for (size_t i : order) {
      if (offset_of[i] >= (1u << layout.offset_width)) throw Failure{"W" + std::to_string(layout.graph) + ": pool too large"};
      offsets.put(offset_of[i], layout.offset_width);
    }
    put32(&out, static_cast<uint32_t>(order.size()));
    offsets.words.resize((order.size() * layout.offset_width + 15) / 16, 0);
    for (uint16_t w : offsets.words) put16(&out, w);
  } else {
    // A count of zero stands for the missing offset array: here the summed weights already are
    // pool offsets.
    put32(&out, 0);
  }
  put_pool(&out, pairs, pool);
  return out;
}

// The row function reports a bad row by throwing Failure; the file name and line number are added
// here. Skipped lines count too, so the number matches the file. Reading stops at the first bad
// row, and rows stored before it stay in the sources.
bool read_rows(const std::string& text, const std::string& name, std::string* error,
               const std::function<void(const std::vector<std::string>&)>& row) {
  std::istringstream in(text);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.empty() || line[0] == '#' || line.find_first_not_of(" \t\r") == std::string::npos) continue;
    try {
      row(fields_of(line));
    } catch (const Failure& f) {
      *error = name + ":" + std::to_string(n) + ": " + f.message;
      return false;
    }
  }
  return true;
}

std::vector<uint8_t> symbols_or_fail(const std::string& text) {
  std::vector<uint8_t> out;
  if (!lexpack_symbols(text, &out)) throw Failure{"a character without a symbol in '" + text + "'"};
  return out;
}

// The entry with its tier-0 field bracketed as the word lookup brackets a
// word it found (16 23 before, 23 16 after), so that the letter rules pass
// over the phonemes.
std::vector<uint8_t> bracketed_tier0(const std::vector<uint8_t>& entry, const G2pExceptionLayout& layout) {
  // The position of 0 in layout.fields is taken as the number of the tier-0 field. Without a 0 no
  // field matches and the entry comes back unchanged.
  const size_t tier0_field = std::string(layout.fields).find('0');
  std::vector<uint8_t> out;
  size_t field = 0;
  auto open = [&] {
    if (field == tier0_field) out.insert(out.end(), {G2P_OPEN_WORD, G2P_WORD_BRACKET});
  };
  open();
  for (uint8_t c : entry) {
    // A separator of 0 means that the entry is a single field. Otherwise the closing brackets go
    // in before the separator, which keeps the fields divisible at the same byte.
    if (layout.separator != 0 && c == static_cast<uint8_t>(layout.separator)) {
      if (field == tier0_field) out.insert(out.end(), {G2P_WORD_BRACKET, G2P_OPEN_WORD});
      out.push_back(c);
      ++field;
      open();
      continue;
    }
    out.push_back(c);
  }
  // No separator follows the last field, so its brackets are closed here.
  if (field == tier0_field) out.insert(out.end(), {G2P_WORD_BRACKET, G2P_OPEN_WORD});
  return out;
}

}  // namespace

bool lexpack_symbols(const std::string& text, std::vector<uint8_t>* out) {
  out->clear();
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // \xHH gives the symbol byte itself, without the lookup by character. A backslash not followed
    // by x and two more characters is treated as an ordinary character.
    if (c == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
      out->push_back(static_cast<uint8_t>(std::stoul(text.substr(i + 2, 2), nullptr, 16)));
      i += 4;
      continue;
    }
    uint32_t cp = c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // The mask keeps the value bits of the UTF-8 lead byte: 0x1F, 0x0F or 0x07 for one, two or
    // three further bytes. For C3 A9 it leaves 3, and 3 * 64 + 0x29 gives 0xE9.
    if (extra > 0) cp = c & (0x3Fu >> extra);
    ++i;
    for (int k = 0; k < extra && i < text.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
    const int s = g2p_source_symbol(cp);
    if (s <= 0) return false;
    out->push_back(static_cast<uint8_t>(s));
  }
  return true;
}

bool lexpack_read_exceptions(const std::string& text, const std::string& name, LexSources* out, std::string* error) {
  int section = -1;
  bool phonemes = false;
  std::istringstream in(text);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.empty() || line[0] == '#' || line.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (line[0] == '[') {
      // The number ends at the first character that is not a digit, so [12 phonemes] selects step
      // 12 and has the tier-0 fields of the rows below it bracketed.
      const int step = std::atoi(line.c_str() + 1);
      phonemes = line.find("phonemes") != std::string::npos;
      section = -1;
      for (int i = 0; i < G2P_EXCEPTION_LEXICONS; ++i) {
        if (g2p_exception_steps[i] == step) section = i;
      }
      if (section < 0) {
        *error = name + ":" + std::to_string(n) + ": no exception lexicon " + std::to_string(step);
        return false;
      }
      continue;
    }
    try {
      // Rows are stored by the section of the last header, so one must come before the first row.
      if (section < 0) throw Failure{"a row before its [N]"};
      const std::vector<std::string> f = fields_of(line);
      if (f.size() != 2) throw Failure{"word | entry"};
      std::vector<uint8_t> entry = symbols_or_fail(f[1]);
      if (phonemes) entry = bracketed_tier0(entry, g2p_exception_layouts[section]);
      out->exceptions[section].push_back({symbols_or_fail(f[0]), entry});
    } catch (const Failure& fail) {
      *error = name + ":" + std::to_string(n) + ": " + fail.message;
      return false;
    }
  }
  return true;
}

bool lexpack_read_words(const std::string& text, const std::string& name, LexSources* out, std::string* error) {
  return read_rows(text, name, error, [&](const std::vector<std::string>& f) {
    if (f.size() < 2 || f.size() > 3) throw Failure{"word | tier 0 [| tier 2]"};
    std::vector<uint8_t> entry = symbols_or_fail(f[1]);
    if (f.size() == 3) {
      // The tiers are joined by an exclamation mark: a seed row \"word | tier 0 | L\" gets the
      // entry tier 0, !, L.
      entry.push_back('!');
      const std::vector<uint8_t> t2 = symbols_or_fail(f[2]);
      entry.insert(entry.end(), t2.begin(), t2.end());
    }
    out->w3.push_back({symbols_or_fail(f[0]), entry});
  });
}

bool lexpack_read_parts(const std::string& text, const std::string& name, LexSources* out, std::string* error) {
  return read_rows(text, name, error, [&](const std::vector<std::string>& f) {
    if (f.size() < 2 || f.size() > 3) throw Failure{"word | classes [| tier 0]"};
    for (char c : f[1]) {
      if (std::string("JLNPSV").find(c) == std::string::npos) throw Failure{"word classes are J L N P S V"};
    }
    std::vector<uint8_t> entry = symbols_or_fail(f[1]);
    // The third field decides the lexicon: with a tier 0 the row goes to W1 as classes, #,
    // phonemes; without one it goes to W2 with its classes alone.
    if (f.size() == 3) {
      entry.push_back('#');
      const std::vector<uint8_t> t0 = symbols_or_fail(f[2]);
      entry.insert(entry.end(), t0.begin(), t0.end());
      out->w1.push_back({symbols_or_fail(f[0]), entry});
    } else {
      out->w2.push_back({symbols_or_fail(f[0]), entry});
    }
  });
}

bool lexpack_pack(const LexSources& sources, std::vector<uint8_t>* image, std::string* error) {
  try {
    // The place in this list is the section's number in the table, so the exception lexicons come
    // first, then W1, W2 and W3. G2P_LEXICON_SECTIONS has to match the number of sections added.
    std::vector<std::vector<uint8_t>> sections;
    for (int i = 0; i < G2P_EXCEPTION_LEXICONS; ++i) {
      sections.push_back(pack_exception(sources.exceptions[i], g2p_exception_layouts[i]));
    }
    sections.push_back(pack_graph(sources.w1, g2p_graph_layouts[0]));
    sections.push_back(pack_graph(sources.w2, g2p_graph_layouts[1]));
    sections.push_back(pack_graph(sources.w3, g2p_graph_layouts[2]));
    std::vector<uint8_t> out(G2P_LEXICON_MAGIC, G2P_LEXICON_MAGIC + 8);
    put32(&out, 0);
    put32(&out, 0);
    put32(&out, G2P_LEXICON_SECTIONS);
    put32(&out, 0);
    // The table starts at byte 24, after the 8 bytes of the magic and four 32-bit fields. Its rows
    // hold a section's offset from the start of the image and its size.
    const size_t table = out.size();
    for (int i = 0; i < G2P_LEXICON_SECTIONS; ++i) {
      put32(&out, 0);
      put32(&out, 0);
    }
    for (int i = 0; i < G2P_LEXICON_SECTIONS; ++i) {
      set32(&out, table + 8 * i, static_cast<uint32_t>(out.size()));
      set32(&out, table + 8 * i + 4, static_cast<uint32_t>(sections[i].size()));
      out.insert(out.end(), sections[i].begin(), sections[i].end());
    }
    set32(&out, 8, static_cast<uint32_t>(out.size()));
    // The checksum comes last because it covers the bytes after the header, which must be final by
    // then. The image is handed over after that, so a failure leaves the caller's *image as it
    // was.
    set32(&out, 12, g2p_lexicon_checksum(out.data() + G2P_LEXICON_HEADER, out.size() - G2P_LEXICON_HEADER));
    *image = std::move(out);
  } catch (const Failure& f) {
    *error = f.message;
    return false;
  }
  return true;
}

// Counts rows as read: a word given twice counts twice here although packing keeps one of them.
std::string lexpack_counts(const LexSources& sources) {
  std::ostringstream out;
  for (int i = 0; i < G2P_EXCEPTION_LEXICONS; ++i) out << "E" << g2p_exception_steps[i] << " " << sources.exceptions[i].size() << ", ";
  out << "W1 " << sources.w1.size() << ", W2 " << sources.w2.size() << ", W3 " << sources.w3.size();
  return out.str();
}

// Rows already in the sources win: a seed word found in W3 or an exception lexicon is skipped. W1
// and W2 are not consulted, and just the W3 rows of the seed are taken.
size_t lexpack_add_seed(const LexSources& seed, LexSources* into) {
  std::set<std::vector<uint8_t>> known;
  for (const auto& lexicon : into->exceptions) {
    for (const LexRow& r : lexicon) known.insert(r.word);
  }
  for (const LexRow& r : into->w3) known.insert(r.word);
  size_t added = 0;
  for (const LexRow& r : seed.w3) {
    // insert also records the words added here, so of two seed rows for one word the first is
    // kept.
    if (!known.insert(r.word).second) continue;
    into->w3.push_back(r);
    ++added;
  }
  return added;
}

std::string lexpack_notation(const std::string& symbols) {
  std::string out;
  for (const char c : symbols) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b < 127) {
      out += c;
    } else {
      char hex[8];
      // Two digits even for small values, as lexpack_symbols reads exactly two: byte 0x07 becomes
      // \x07.
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}

// Binary mode keeps the bytes as they are, line ends included; fields_of strips the carriage
// returns. An empty file gives an empty text and true, while a file that cannot be opened leaves
// *text untouched.
bool lexpack_read_file(const char* path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  *text = s.str();
  return true;
}
