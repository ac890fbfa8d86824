// The lexicons of the French analysis in their readable form (see
// f2s_rdmlexicon.h).
#include "seilune/file2sp/rdmbuild/f2s_rdmlexicon.h"

#include <algorithm>
#include <cstring>

#include "base/byteio.h"
#include "seilune/file2sp/f2s_phonetic.h"
#include "seilune/file2sp/f2s_pstr.h"
#include "seilune/file2sp/f2s_rdm.h"

namespace {

// Orders by f2s_key_compare and not by std::string's own order, so the lexicon files come out in
// the order of that shared comparison.
bool key_less(const std::string& a, const std::string& b) {
  return f2s_key_compare(reinterpret_cast<const uint8_t*>(a.data()), static_cast<int>(a.size()),
                         reinterpret_cast<const uint8_t*>(b.data()), static_cast<int>(b.size())) < 0;
}

// The length has one byte, so the text may have at most 255; row keeps keys to 35 bytes and
// phonemes to 60.
void put_pstr(std::vector<uint8_t>* out, const std::string& s) {
  out->push_back(static_cast<uint8_t>(s.size()));
  out->insert(out->end(), s.begin(), s.end());
}

void put_le32(std::vector<uint8_t>* out, uint32_t v) {
  uint8_t b[4];
  kvx::put_le32(b, v);
  out->insert(out->end(), b, b + 4);
}

}  // namespace

// Replaces byte for byte, so the length never changes and a key that fits its field still fits.
// Both codes of the cedilla, 0x80 and 0x87, become a small c.
std::string rdm_unaccented(const std::string& word) {
  std::string out;
  for (const char ch : word) {
    switch (static_cast<uint8_t>(ch)) {
      case 0x85: case 0x83: case 0x84: case 0x86: out += 'a'; break;
      case 0x82: case 0x8A: case 0x88: case 0x89: out += 'e'; break;
      case 0x8C: case 0x8B: out += 'i'; break;
      case 0x93: case 0x94: out += 'o'; break;
      case 0x96: case 0x97: case 0x81: out += 'u'; break;
      case 0x98: out += 'y'; break;
      case 0x80: case 0x87: out += 'c'; break;
      default: out += ch; break;
    }
  }
  return out;
}

// Checks one row and stores it under its kind, with the texts already in the form the files take.
// Words arrive in code page 437 from the caller; just the phonemes are transcoded here.
bool RdmLexicons::row(RdmLexiconKind kind, int line, const std::vector<std::string>& fields, std::string* what) {
  const bool idiom = kind == RdmLexiconKind::idioms;
  if (fields.size() != (idiom ? 4u : 3u)) {
    *what = idiom ? "an idiom row is: first continuation phonemes category"
                  : "a lexicon row is: word phonemes category";
    return false;
  }
  Entry e{fields[0], "", "", 0, line};
  if (idiom) {
    // "de+la" becomes "de la", and "_" an empty continuation.
    e.continuation = fields[1] == "_" ? "" : fields[1];
    std::replace(e.continuation.begin(), e.continuation.end(), '+', ' ');
  }
  const std::string& notation = fields[idiom ? 2 : 1];
  // An ambiguous word's readings: the common part, "-", then each
  // alternative ended by ";".
  size_t start = 0;
  const std::string text = notation == "_" ? "" : notation;
  while (start <= text.size()) {
    // The separators are kept as plain bytes and never reach the transcoder. "ab-c;d;" is
    // transcoded as ab, c, d and an empty last piece. Without a further separator end is the
    // text's size, so start passes it and the loop ends; an empty text runs through once with
    // nothing.
    const size_t end = std::min(text.find_first_of("-;", start), text.size());
    uint8_t bytes[F2S_PSTR_SIZE];
    int dropped = 0;
    const int n = TranscodePhonetic(bytes, text.substr(start, end - start).c_str(), &dropped);
    if (dropped != 0) {
      *what = "phonemes outside the notation: " + notation;
      return false;
    }
    e.phonemes.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
    if (end < text.size()) e.phonemes.push_back(text[end]);
    start = end + 1;
  }
  try {
    size_t used = 0;
    const std::string& c = fields[idiom ? 3 : 2];
    e.category = std::stoi(c, &used);
    // The category is written as a 16-bit word, and the limit keeps it positive when read as
    // signed. The throw joins the path of std::stoi's own exceptions.
    if (used != c.size() || e.category < 0 || e.category > 32767) throw 0;
  } catch (...) {
    *what = "a bad category: " + fields[idiom ? 3 : 2];
    return false;
  }
  // The idiom limits are the gaps in the fixed records of finish: key in bytes 1 to 11 of 14,
  // continuation in 1 to 23, phonemes in 25 to 59. The memcpy calls there check nothing and rely
  // on this test.
  const size_t key_cap = idiom ? 11 : 35;
  if (e.key.size() > key_cap || e.continuation.size() > 23 || e.phonemes.size() > (idiom ? 35u : 60u)) {
    *what = "a text too long for its field: " + e.key;
    return false;
  }
  m_entries[static_cast<int>(kind)].push_back(e);
  return true;
}

bool RdmLexicons::finish(char set, std::vector<uint8_t>* sen1, std::vector<uint8_t>* sen2, std::vector<uint8_t>* sen3,
                         std::vector<uint8_t>* jump, std::vector<uint8_t>* jumpNp, std::vector<uint8_t>* initial,
                         std::string* what, int* line) const {
  for (int k = 0; k < 3; ++k) {
    // Works on a copy, as table set n rewrites the keys; the stored rows stay fit for another
    // call.
    std::vector<Entry> entries = m_entries[k];
    const bool idioms = k == static_cast<int>(RdmLexiconKind::idioms);
    auto sort = [&entries] {
      // Compares the key alone and must be stable: idioms with the same first word keep their
      // source order, which decides which of them matches first.
      std::stable_sort(entries.begin(), entries.end(),
                       [](const Entry& a, const Entry& b) { return a.key != b.key && key_less(a.key, b.key); });
    };
    auto same = [idioms](const Entry& a, const Entry& b) {
      return a.key == b.key && (!idioms || a.continuation == b.continuation);
    };
    sort();
    for (size_t i = 1; i < entries.size(); ++i) {
      if (same(entries[i], entries[i - 1])) {
        *what = "a key given twice: " + entries[i].key;
        *line = entries[i].line;
        return false;
      }
    }
    if (set == 'n') {
      // Without their accents two keys may meet (a, à): the first row of
      // the source stays.
      std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.line < b.line; });
      // Removing accents changes the order, so the keys are sorted again. Coming from line order,
      // the stable sort leaves equal keys with the lowest line in front, and std::unique keeps
      // that one: "pâte" and "pate" meet as "pate".
      for (Entry& e : entries) e.key = rdm_unaccented(e.key);
      sort();
      entries.erase(std::unique(entries.begin(), entries.end(), same), entries.end());
    }
    if (k == static_cast<int>(RdmLexiconKind::idioms)) {
      sen1->clear();
      initial->clear();
      for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        // One index record for each first word, holding the number, from 1, of its first idiom;
        // the others follow directly because the keys are sorted. Keys a, a, b give a with 1 and b
        // with 3.
        if (i == 0 || e.key != entries[i - 1].key) {
          std::vector<uint8_t> rec(14, 0);
          rec[0] = static_cast<uint8_t>(e.key.size());
          std::memcpy(rec.data() + 1, e.key.data(), e.key.size());
          kvx::put_le16(rec.data() + 12, static_cast<uint16_t>(i + 1));
          initial->insert(initial->end(), rec.begin(), rec.end());
        }
        std::vector<uint8_t> rec(F2S_IDIOM_RECORD, 0);
        rec[0] = static_cast<uint8_t>(e.continuation.size());
        std::memcpy(rec.data() + 1, e.continuation.data(), e.continuation.size());
        rec[24] = static_cast<uint8_t>(e.phonemes.size());
        std::memcpy(rec.data() + 25, e.phonemes.data(), e.phonemes.size());
        kvx::put_le16(rec.data() + 60, static_cast<uint16_t>(e.category));
        sen1->insert(sen1->end(), rec.begin(), rec.end());
      }
      continue;
    }
    std::vector<uint8_t>* file = k == 0 ? sen2 : sen3;
    std::vector<uint8_t>* offsets = k == 0 ? jump : jumpNp;
    file->clear();
    offsets->clear();
    for (const Entry& e : entries) {
      // The offset is taken before the entry is written, as entries vary in length. A key of 2
      // bytes with 2 bytes of phonemes takes 1 + 2 + 1 + 2 + 2 = 8, so the next offset is 8
      // higher.
      put_le32(offsets, static_cast<uint32_t>(file->size()));
      put_pstr(file, e.key);
      put_pstr(file, e.phonemes);
      uint8_t category[2];
      kvx::put_le16(category, static_cast<uint16_t>(e.category));
      file->insert(file->end(), category, category + 2);
    }
  }
  return true;
}
