// The lexicon image of the Dutch grapheme-to-phoneme engine: the eight
// exception lexicons and the three word graphs in one little-endian block,
// written by dg2p_lexpack and checked byte for byte before use.
//
//   header   "KVXNLX01", u32 total size, u32 FNV-1a checksum of the bytes
//            after the header, u32 section count (11), then per section
//            u32 offset and u32 size (E16 E17 E18 E19 E30 E31 E34 E61 W1
//            W2 W3)
//
//   exception lexicon section
//            u8 step, max length, bucket count, key width, offset width,
//            flags (1: the range 15 to 237), u16 0; u8 initial[256] (bucket
//            or 255), u8 code[256]; u8 key bytes per length (max length);
//            per length and bucket u16 first, end, base; per length u32
//            offset of its keys; u32 key bytes and the keys; u32 entries,
//            the offset fields (u16 words, most significant bit first);
//            u8 pairs[256][2]; u32 pool size and the pool
//
//   word graph section
//            u8 graph (1 2 3), end code, offset width (0: the word number is
//            the pool offset), u8 0; u8 letter[256]; u16 initials and per
//            initial u8 letter, u32 words before, u32 first node bit; u32
//            graph bits and the graph (u16 words, least significant bit
//            first); u32 entries and the offset fields; u8 pairs[256][2];
//            u32 pool size and the pool
//
//   a graph node: the number of arcs plus one (gamma code), then each arc:
//            its letter code (6 bits), its word count plus one (gamma), and
//            unless it is the end code the bit position of its target (24
//            bits). Following an arc adds the counts of the arcs passed over
//            before it to the word number.
//
// Entry strings: pool codes, a code with a non-zero pair standing for its
// two codes (expanded again), ended by the code 5.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr char G2P_LEXICON_MAGIC[9] = "KVXNLX01";
inline constexpr int G2P_LEXICON_HEADER = 24;
inline constexpr int G2P_LEXICON_SECTIONS = 11;
inline constexpr int G2P_EXCEPTION_LEXICONS = 8;
inline constexpr int G2P_GRAPH_LETTER_BITS = 6;
inline constexpr int G2P_GRAPH_TARGET_BITS = 24;
inline constexpr uint8_t G2P_ENTRY_END = 5;
// The steps of the exception lexicons, in section order.
inline constexpr int g2p_exception_steps[G2P_EXCEPTION_LEXICONS] = {16, 17, 18, 19, 30, 31, 34, 61};

// The fixed properties of each exception lexicon.
struct G2pExceptionLayout {
  int step;
  int max_length;
  int low;  // symbol range
  int high;
  int key_width;
  int offset_width;
  const char* fields;  // tiers of the fields, in order ("02": tier 0, then tier 2)
  char separator;      // between the fields
};
inline constexpr G2pExceptionLayout g2p_exception_layouts[G2P_EXCEPTION_LEXICONS] = {
    {16, 11, 33, 254, 5, 11, "02", '!'}, {17, 7, 15, 237, 5, 11, "0", 0},   {18, 15, 33, 254, 5, 14, "203", '!'},
    {19, 17, 32, 254, 5, 8, "0", 0},     {30, 10, 15, 237, 5, 9, "0", 0},   {31, 12, 15, 237, 5, 10, "02", '#'},
    {34, 3, 33, 254, 7, 9, "0", 0},      {61, 21, 15, 237, 5, 11, "0", 0},
};

struct G2pGraphLayout {
  int graph;
  int max_length;
  int end_code;
  int offset_width;  // 0: the word number is the pool offset
  const char* fields;
  char separator;
};
inline constexpr G2pGraphLayout g2p_graph_layouts[3] = {
    {1, 22, 19, 15, "10", '#'},
    {2, 30, 4, 18, "1", 0},
    {3, 28, 19, 0, "02", '!'},
};

// A view of a checked image.
struct G2pLexiconImage {
  const uint8_t* bytes;
  size_t size;
  uint32_t section_offset[G2P_LEXICON_SECTIONS];
  uint32_t section_size[G2P_LEXICON_SECTIONS];
};

// FNV-1a over bytes.
inline uint32_t g2p_lexicon_checksum(const uint8_t* bytes, size_t size) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 16777619u;
  return h;
}
// Checks an image's header, sections and checksum; true with the view set.
bool g2p_lexicon_check(const uint8_t* bytes, size_t size, G2pLexiconImage* image);
