// The lexicon lookup of one word (see volgrin_analysis.h).
#include <algorithm>
#include <cstring>

#include "base/byteio.h"
#include "volgrin/volgrin_analysis.h"

namespace {

// Finds the readings of one word by cutting it into a stem and an ending at several places,
// longest ending first. A cut counts only if the ending table holds its ending and the dictionary
// its stem. The two searches leave their results in Canal (EndInfo, StemCount and the Stem
// arrays), volgrin_build_analyses runs on that state, and the stress filter then thins the word's
// analyses. CurWord selects the word's entry throughout, so it must be set before the lookup.
constexpr size_t kDictBlock = VOLGRIN_DICT_RECORDS;
constexpr int kMaxEnding = 10;
constexpr size_t kMaxText = 99;

// One record of a d.dat block, checked against the block: its stem text
// (NUL-terminated copy) and its data with their count.
struct StemRecord {
  bool ok = false;
  char text[kMaxText + 1] = {};
  // data[0] holds the count, at most 7, of the data bytes after it.
  uint8_t data[8] = {};
};

// The block opens with a table of 2-byte offsets, one per record. A record is a length byte, a
// text size n, n text bytes and the data. Whatever would reach outside the block comes back with
// ok false.
StemRecord read_record(const uint8_t* block, int r) {
  StemRecord record;
  const auto at = static_cast<size_t>(r) * 2;
  if (r < 0 || at + 1 >= kDictBlock) return record;
  const size_t offset = kvx::get_le16(block + at);
  if (offset + 2 > kDictBlock - 1) return record;  // also the end of the usable entries
  const size_t length = block[offset];
  const size_t n = block[offset + 1];
  if (offset + length >= kDictBlock || n + 1 > length || n > kMaxText) return record;
  std::memcpy(record.text, block + offset + 2, n);
  // The length counts the size byte, text and data but not itself: length 12 with n 6 leaves 5
  // data bytes.
  const size_t data = std::min<size_t>(length - n - 1, 7);
  record.data[0] = static_cast<uint8_t>(data);
  std::memcpy(record.data + 1, block + offset + 2 + n, data);
  record.ok = true;
  return record;
}

// Candidates are numbered from 1, and those beyond VOLGRIN_CANDIDATES are dropped silently.
void add_candidate(Canal* canal, int block, int r, const StemRecord& record) {
  if (canal->StemCount == VOLGRIN_CANDIDATES) return;
  const int k = ++canal->StemCount;
  canal->StemBlock[k] = static_cast<uint8_t>(block);
  canal->StemRec[k] = r;
  std::memcpy(canal->StemData[k], record.data, sizeof record.data);
  // Stored as a position from 1, so that 0 can mean the text has no 0xF1.
  const char* yo = std::strchr(record.text, '\xF1');
  canal->StemYo[k] = yo == nullptr ? 0 : static_cast<uint8_t>(yo - record.text + 1);
}

// Searches block i (records 0 to last) for the stem.
void search_block(Canal* canal, int i, int last, const char* stem) {
  if (canal->DictD == nullptr || canal->Globals == nullptr ||
      static_cast<size_t>(i) >= volgrin_dict_searched_blocks(canal->Globals->DictDBytes)) {
    return;
  }
  const uint8_t* block = canal->DictD + static_cast<size_t>(i) * kDictBlock;
  int low = 0;
  int high = last;
  while (low <= high) {
    const int r = low + (high - low) / 2;
    const StemRecord probe = read_record(block, r);
    if (!probe.ok) return;
    const int order = volgrin_compare_yo(probe.text, stem);
    if (order == 2) {
      high = r - 1;
    } else if (order == 0) {
      low = r + 1;
    } else {
      add_candidate(canal, i, r, probe);
      // Texts differing only in 0xF1 against 0xA5 compare equal and lie side by side, so one hit
      // is widened in both directions.
      for (int next = r + 1; next <= last; ++next) {
        const StemRecord record = read_record(block, next);
        if (!record.ok || volgrin_compare_yo(record.text, stem) != 1) break;
        add_candidate(canal, i, next, record);
      }
      // Records below low have already compared as less than the stem, so the walk can stop there.
      for (int previous = r - 1; previous >= low; --previous) {
        const StemRecord record = read_record(block, previous);
        if (!record.ok || volgrin_compare_yo(record.text, stem) != 1) break;
        add_candidate(canal, i, previous, record);
      }
      return;
    }
  }
}

// Every cut of the word from n = top down to 0.
void try_cuts(Canal* canal, const char* word, int top) {
  const int length = static_cast<int>(std::strlen(word));
  for (int n = top; n >= 0; --n) {
    const int stem_length = length - n;
    std::memcpy(canal->Stem, word, static_cast<size_t>(stem_length));
    canal->Stem[stem_length] = '\0';
    std::memcpy(canal->Ending, word + stem_length, static_cast<size_t>(n) + 1);
    // Both searches overwrite the results of the previous cut, so the analyses must be built
    // before the next one.
    if (volgrin_find_ending(canal, canal->Ending, n) && volgrin_find_stem(canal, canal->Stem)) {
      volgrin_build_analyses(canal, n);
      volgrin_stress_filter(canal);
    }
  }
}

}  // namespace

int volgrin_lookup(Canal* canal, const char* word) {
  VolgrinWordInfo& info = canal->WordInfo[static_cast<size_t>(canal->CurWord)];
  info.NbAna = 0;
  const auto first = static_cast<uint8_t>(word[0]);
  // This also takes in the empty word and a leading hyphen (0x2D): success with no analyses.
  if (first <= 0x2D) return 1;
  if (first >= '0' && first <= '9') {
    info.Ana[1].Pos = 12;
    info.NbAna = 1;
    return std::strchr(word, '-') == nullptr ? 1 : 0;
  }
  char copy[kMaxText + 1];
  std::strncpy(copy, word, kMaxText);
  copy[kMaxText] = '\0';
  // At least one byte stays in the stem: a 5-byte word is cut with endings of 4 down to 0 bytes.
  const int top = std::min(static_cast<int>(std::strlen(copy)) - 1, kMaxEnding);
  try_cuts(canal, copy, top);
  // Lowercasing replaces byte for byte, so top still holds. An unchanged word is not searched
  // twice.
  if (volgrin_lower(copy)) try_cuts(canal, copy, top);
  return info.NbAna != 0 ? 1 : 0;
}

// Binary search among the endings of exactly n bytes, each length having its own index entry: a
// count, then record offsets from byte 8. On a miss EndInfo keeps its old content.
int volgrin_find_ending(Canal* canal, const char* ending, int n) {
  if (canal->F2Index == nullptr || canal->Globals == nullptr || n < 0 || n > kMaxEnding) return 0;
  const auto* table = static_cast<const uint8_t*>(volgrin_table(canal, canal->Globals->F1Table));
  if (table == nullptr) return 0;
  const uint8_t* entry = canal->F2Index + static_cast<size_t>(n) * VOLGRIN_F2_ENTRY;
  const int count = std::clamp(static_cast<int>(kvx::get_le32(entry)), 0, VOLGRIN_F2_PER_CLASS);
  int low = 1;
  int high = count;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const size_t offset = kvx::get_le32(entry + 8 + 4 * static_cast<size_t>(middle - 1));
    if (offset + 1 >= VOLGRIN_F1_BLOCK) return 0;
    const uint8_t* record = table + offset;
    const size_t length = record[0];
    if (offset + length >= VOLGRIN_F1_BLOCK || record[1] != n || length < static_cast<size_t>(n) + 1) return 0;
    // A plain byte comparison, without the 0xF1 folding used for stems. With n 0 the first record
    // probed matches.
    const int order = std::memcmp(record + 2, ending, static_cast<size_t>(n));
    if (order < 0) {
      low = middle + 1;
    } else if (order > 0) {
      high = middle - 1;
    } else {
      const size_t data = std::min<size_t>(length - static_cast<size_t>(n) - 1, sizeof canal->EndInfo - 1);
      canal->EndInfo[0] = static_cast<uint8_t>(data);
      std::memcpy(canal->EndInfo + 1, record + 2 + n, data);
      return 1;
    }
  }
  return 0;
}

// Each index record holds a key, treated as the upper bound of its block's stems, and the number
// of the block's last record.
int volgrin_find_stem(Canal* canal, const char* stem) {
  canal->StemCount = 0;
  if (canal->DictIndexCopy.empty()) return 0;
  const int keys = std::clamp(canal->DictIndexCount, 0, VOLGRIN_INDEX_RECORDS - 1);
  for (int i = 0; i <= keys; ++i) {
    const uint8_t* record = canal->DictIndexCopy.data() + static_cast<size_t>(i) * VOLGRIN_INDEX_RECORD;
    char key[VOLGRIN_INDEX_KEY + 1] = {};
    std::memcpy(key, record, VOLGRIN_INDEX_KEY);
    const int order = volgrin_compare_yo(key, stem);
    if (order == 0) continue;
    search_block(canal, i, static_cast<int>(kvx::get_le32s(record + VOLGRIN_INDEX_KEY)), stem);
    // A key equal to the stem means that further matches may open the next block, so only a
    // greater key ends the scan.
    if (order != 1) break;
  }
  return canal->StemCount != 0 ? 1 : 0;
}

// Returns 0 when text sorts before stem, 1 when equal, 2 when after. Only text is folded, so a
// stem containing 0xF1 matches nothing.
int volgrin_compare_yo(const char* text, const char* stem) {
  for (size_t i = 0;; ++i) {
    auto a = static_cast<uint8_t>(text[i]);
    const auto b = static_cast<uint8_t>(stem[i]);
    if (a == 0xF1) a = 0xA5;
    // A text that is a prefix of the stem ends in 0 here and so sorts before it.
    if (a != b) return a < b ? 0 : 2;
    if (a == 0) return 1;
  }
}

void volgrin_stress_filter(Canal* canal) {
  VolgrinWordInfo& info = canal->WordInfo[static_cast<size_t>(canal->CurWord)];
  const uint8_t* stress = canal->WordStress.data() + static_cast<size_t>(canal->CurWord) * 3;
  // Going from the last to the first keeps removal simple: with 3 analyses, dropping number 2
  // moves 3 into its place, already checked. A zero stress byte sets no condition.
  for (int a = info.NbAna; a >= 1; --a) {
    const VolgrinAnalysis& ana = info.Ana[a];
    if ((stress[0] != 0 && stress[0] != ana.YoPos) || (stress[1] != 0 && stress[1] != ana.Stress1) ||
        (stress[2] != 0 && stress[2] != ana.Stress2)) {
      std::move(info.Ana + a + 1, info.Ana + info.NbAna + 1, info.Ana + a);
      --info.NbAna;
    }
  }
}

// Changes the text in place and returns 1 if any byte changed. Latin capitals stay as they are.
int volgrin_lower(char* text) {
  int changed = 0;
  for (char* c = text; *c != '\0'; ++c) {
    const auto b = static_cast<uint8_t>(*c);
    uint8_t small = b;
    if (b >= 0x80 && b <= 0x8F) small = static_cast<uint8_t>(b + 0x20);
    if (b >= 0x90 && b <= 0x9F) small = static_cast<uint8_t>(b + 0x50);
    if (b == 0xF0) small = 0xF1;
    if (small != b) {
      *c = static_cast<char>(small);
      changed = 1;
    }
  }
  return changed;
}

void volgrin_lower_copy(char* out, const char* text, size_t size) {
  // With any other size the result is NUL-terminated, and longer text is cut to size - 1 bytes.
  if (size == 0) return;
  std::strncpy(out, text, size - 1);
  out[size - 1] = '\0';
  volgrin_lower(out);
}
