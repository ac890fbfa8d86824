// Writing a described unit-selection voice.
#include "tools/usvoice/writer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <tuple>

#include "base/byteio.h"
#include "global/syc/sycprocess.h"
#include "tessara/selection/access_tree.h"
#include "tools/usvoice/hnm_signal.h"
#include "tools/voicekit/writer.h"

namespace kvx::usvoice {

namespace {

// Checks a description and writes the files of its voice: descriptor, phone list and rules first,
// then segmentation and access data, and the signal last. While the unit records are built, the
// SignalWriter is asked for each segment or recording and may collect signal bytes, so its
// write_signal must follow. File names come from voice_files throughout, which keeps the
// descriptor's list and the saved files in step. A failure stops the work but leaves files already
// written in place.
constexpr int kSegBytes = 12;
// Four leading bytes and 32 phone slots of two bytes each.
constexpr int kCryBytes = 68;
constexpr int kCryPhonesAt = 4;
// Unit numbers start at 1 and are kept within a signed 16-bit value.
constexpr int kUnitNumberMax = 32767;
constexpr uint8_t kDefaultJoinMark = 8;  // 40 ms halves without a signal
constexpr int kMarkStepMs = 5;

int phone_count(const Description& d) { return static_cast<int>(d.phones.size()); }

// A half's duration in 5 ms steps, at least 1.
uint8_t mark_of(uint8_t duration_byte) {
  // Byte 20 gives 39 ms and so 7 steps, and byte 255 gives 498 ms, or 99 steps. Byte 0 would give
  // 0 steps and is raised to 1.
  const int ms = duration_byte * 500 / 256;
  return static_cast<uint8_t>(std::clamp(ms / kMarkStepMs, 1, 255));
}

class Writer {
 public:
  Writer(const Description& d, SignalWriter& signal, std::string* error)
      : m_d(d), m_signal(signal), m_error(*error), m_files(voice_files(d)) {}

  bool write(const std::string& folder) {
    // Comes before any file is touched, so a refused description writes nothing. The code below
    // also relies on the ranges checked there.
    if (!valid()) return false;
    std::error_code ec;
    // The error code is not looked at here; if the folder is missing, the first save fails and
    // reports the path.
    std::filesystem::create_directories(folder, ec);
    m_folder = folder;
    const std::string descriptor = descriptor_text();
    // The descriptor and the phone file get the same text.
    if (!save(m_files.descriptor, descriptor) || !save(m_files.phones, descriptor) || !save(m_files.rules, m_d.rules))
      return false;
    const bool units = m_d.type == UnitType::Polyphone ? write_polyphones() : write_diphones();
    return units && m_signal.write_signal(m_d, folder, &m_error);
  }

 private:
  bool fail(const std::string& text) {
    m_error = m_d.name + ": " + text;
    return false;
  }

  bool valid() {
    const int g = phone_count(m_d);
    if (m_d.name.empty() || m_d.name.find('/') != std::string::npos) return fail("bad dictionary name");
    if (g < kMinPhones || g > DICOPHON_MAX_PHONES)
      return fail(std::to_string(g) + " phones (" + std::to_string(kMinPhones) + " to 256)");
    bool silence = false;
    bool pause = false;
    for (const voicekit::Phone& p : m_d.phones) {
      silence = silence || (p.phone_class == 9 && p.type == PHONE_TYPE_OTHER);
      pause = pause || (p.phone_class == 10 && p.type == PHONE_TYPE_OTHER);
    }
    if (!silence || !pause) return fail("a pause phone of class 9 (LO) and one of class 10 (HI) are needed");
    // The parser accepts parts 0 to 4 whatever the parts line says. Here they are held against the
    // real count, because they index vectors of m_d.parts entries.
    auto part_ok = [&](int part) { return part >= 0 && part < m_d.parts; };
    for (const Diphone& u : m_d.diphones)
      if (!part_ok(u.part)) return fail("a diphone is in part " + std::to_string(u.part));
    for (const Crypto& c : m_d.cryptos)
      if (!part_ok(c.part)) return fail("a crypto-polyphone is in part " + std::to_string(c.part));
    // Recordings are written for POLYPHONE voices only, so other types skip their checks.
    if (m_d.type != UnitType::Polyphone) return true;
    if (g > kTableIndices) return fail("a POLYPHONE voice's phones must fit the 64 table indices");
    for (const Recording& r : m_d.recordings) {
      const int n = static_cast<int>(r.phonemes.size());
      if (!part_ok(r.part)) return fail("recording " + r.name + " is in part " + std::to_string(r.part));
      // description_bytes stores the phoneme count in one byte and subtracts 1 from it, so 0 would
      // wrap around. Position 255 is kept for "none".
      if (n < 2 || n > 255) return fail("recording " + r.name + " has " + std::to_string(n) + " phonemes (2 to 255)");
      // A unit needs at least two phonemes, because its access cell is chosen by its first two
      // phones.
      for (const RecordedUnit& u : r.units)
        if (u.first < 0 || u.last <= u.first || u.last >= n)
          return fail("recording " + r.name + " has a unit from " + std::to_string(u.first) + " to " +
                      std::to_string(u.last));
    }
    return true;
  }

  // Most lines are bare values without a name, so their order is what tells them apart. The
  // crypto, cost and table file names appear only for voices that have those files.
  std::string descriptor_text() const {
    const bool poly = m_d.type == UnitType::Polyphone;
    std::string t = std::string(poly ? "version Octobre 94\n" : "version Avril 92\n") + m_d.language + "\n" +
                    (m_d.male ? "homme" : "femme") + "\n";
    for (int v : {m_d.pitch[0], m_d.pitch[1], m_d.pitch[2], m_d.speed, m_d.energy}) t += std::to_string(v) + "\n";
    t += m_d.type == UnitType::Diphone ? "DIPHONE\n" : m_d.type == UnitType::Crypto ? "CRYPTO\n" + m_files.crypto + "\n"
                                                                                      : "POLYPHONE\n";
    t += "NON_COMPRESSE\n" + std::to_string(m_d.rate) + "\n";
    t += m_d.coding == Coding::Hnm ? "CODE_HNM\n" : "LINEAIRE\n";
    t += "INTEL\n" + m_files.rules + "\n" + m_files.access + "\n";
    if (poly) t += m_files.costs + "\n";
    if (m_d.coding == Coding::Hnm) t += m_files.table + "\n";
    // One pair of lines per part, segmentation file before signal file.
    for (size_t p = 0; p < m_files.segmentation.size(); ++p)
      t += m_files.segmentation[p] + "\n" + m_files.signal[p] + "\n";
    return t + "PHONEMES\n" + voicekit::phone_list_text(m_d.phones);
  }

  // DIPHONE and CRYPTO: segment records in cell order, then the records of
  // each crypto-polyphone; the access matrix names each diphone's record.
  bool write_diphones() {
    const int g = phone_count(m_d);
    std::vector<std::string> seg(static_cast<size_t>(m_d.parts));
    // One cell of four bytes per ordered pair of phones: the part, then the record number within
    // that part. With 30 phones that is 3600 bytes.
    std::string axm(static_cast<size_t>(g) * g * 4, '\0');
    // 0xFFFF in the part field marks a pair without a diphone; cells of existing pairs are
    // overwritten below.
    for (size_t c = 0; c < static_cast<size_t>(g) * g; ++c) kvx::put_le16(&axm[4 * c], 0xFFFF);
    std::vector<Diphone> diphones = m_d.diphones;
    // Sorts a copy, as the description is const, so records follow cell order whatever the order
    // of the description's lines.
    std::sort(diphones.begin(), diphones.end(),
              [](const Diphone& x, const Diphone& y) { return std::tie(x.a, x.b) < std::tie(y.a, y.b); });
    for (const Diphone& u : diphones) {
      int number = 0;
      if (!add_segment(&seg, u.part, u.a, u.b, &number)) return false;
      // With 30 phones, pair (2, 3) is cell 63, at byte 252.
      const size_t cell = static_cast<size_t>(u.a) * g + u.b;
      kvx::put_le16(&axm[4 * cell], static_cast<uint16_t>(u.part));
      kvx::put_le16(&axm[4 * cell + 2], static_cast<uint16_t>(number));
    }
    std::string cry;
    for (const Crypto& c : m_d.cryptos) {
      std::string r(kCryBytes, '\0');
      int first = 0;
      // Phones A B C D add the segments AB, BC and CD. Nothing else is added in between, so their
      // numbers run on and the record needs only the first one.
      for (size_t k = 0; k + 1 < c.phones.size(); ++k) {
        int number = 0;
        if (!add_segment(&seg, c.part, c.phones[k], c.phones[k + 1], &number)) return false;
        if (k == 0) first = number;
      }
      kvx::put_le16(&r[0], static_cast<uint16_t>(first));
      r[2] = static_cast<char>(c.part);
      // A -1 ends the list when there are fewer than 32 phones; a full list has no end mark. Slots
      // after the -1 stay zero.
      for (size_t k = 0; k < static_cast<size_t>(kCryptoMaxPhones); ++k) {
        const int16_t phone = k < c.phones.size() ? static_cast<int16_t>(c.phones[k]) : -1;
        kvx::put_le16(&r[kCryPhonesAt + 2 * k], static_cast<uint16_t>(phone));
        if (phone < 0) break;
      }
      cry += r;
    }
    for (size_t p = 0; p < seg.size(); ++p)
      if (!save(m_files.segmentation[p], seg[p])) return false;
    if (m_d.type == UnitType::Crypto && !save(m_files.crypto, cry)) return false;
    return save(m_files.access, axm);
  }

  bool add_segment(std::vector<std::string>* seg, int part, int a, int b, int* number) {
    std::string& bytes = (*seg)[static_cast<size_t>(part)];
    *number = static_cast<int>(bytes.size() / kSegBytes) + 1;
    // The number is the count of records already in the part plus 1: the first is 1, and after 12
    // bytes comes 2. Testing it before the segment call keeps a refused unit from adding signal.
    if (*number > kUnitNumberMax) return fail("more than 32767 units in one part");
    const SegRecord s = m_signal.segment(m_d, part, a, b);
    char r[kSegBytes];
    // The little-endian record: offset in 4 bytes, the two sizes in 2 each, then four single
    // bytes, 12 in all.
    kvx::put_le32(r, s.offset);
    kvx::put_le16(r + 4, s.first_size);
    kvx::put_le16(r + 6, s.whole_size);
    r[8] = static_cast<char>(s.join_mark);
    r[9] = static_cast<char>(s.end_mark);
    r[10] = static_cast<char>(s.first_table);
    r[11] = static_cast<char>(s.second_table);
    bytes.append(r, kSegBytes);
    return true;
  }

  // POLYPHONE: the descriptions of each part's recordings, the access
  // structure of their units and the units' edge vectors.
  bool write_polyphones() {
    const int g = phone_count(m_d);
    std::vector<std::string> sgm(static_cast<size_t>(m_d.parts));
    // One tree per ordered pair of phones, picked by the first two phones of a unit.
    std::vector<std::unique_ptr<AccessNode>> cells(static_cast<size_t>(g) * g);
    using UnitKey = std::tuple<int, int32_t, int, int>;  // part, description, first, last
    // Leads from a unit in the tree back to its edge vectors. The pointers go into the
    // description, which does not change while writing.
    std::map<UnitKey, const RecordedUnit*> vectors;
    SycBareEngine engine("usvoice");
    size_t size = 0;
    for (const Recording& r : m_d.recordings) {
      std::string& bytes = sgm[static_cast<size_t>(r.part)];
      while (bytes.size() % 4 != 0) bytes += '\0';
      // The zero bytes added above bring each description to a multiple of 4, which keeps the
      // 4-byte aligned base inside it aligned in the file too. With two phonemes the last block is
      // 10 bytes long, so padding is really needed.
      const auto offset = static_cast<int32_t>(bytes.size());
      // Call marks once per recording and in this order, because the call may append signal.
      bytes += description_bytes(r, m_signal.marks(m_d, r));
      if (!check_readings(bytes, offset, r)) return false;
      for (const RecordedUnit& u : r.units) {
        std::vector<uint8_t> key;
        // Phones fit a byte, as valid limits POLYPHONE voices to 64 of them.
        for (int k = u.first; k <= u.last; ++k) key.push_back(static_cast<uint8_t>(r.phonemes[static_cast<size_t>(k)].phone));
        const AccessKeyedUnit unit{key.data(), static_cast<int>(key.size()),
                                   AccessUnit{offset, static_cast<uint8_t>(u.first), static_cast<uint8_t>(u.last),
                                              static_cast<uint8_t>(r.part)}};
        if (access_tree_insert(engine.get(), &cells[static_cast<size_t>(key[0]) * g + key[1]], &size, unit, 2,
                               DICOPHON_POLYPHONE) == 0)
          return fail("out of memory");
        // emplace keeps the first entry, so a unit given twice in a recording takes the vectors of
        // its first line.
        vectors.emplace(UnitKey{r.part, offset, u.first, u.last}, &u);
      }
    }
    std::string left;
    std::string right;
    // Runs after all insertions, since an index depends on the finished trees, and before the
    // block is written from their nodes.
    for (auto& cell : cells) number_units(cell.get(), vectors, &left, &right);
    // Four bytes per cell, plus the size added up during the insertions.
    std::vector<uint8_t> block(static_cast<size_t>(g) * g * 4 + size);
    if (!access_block_write(engine.get(), cells, g, block.data(), block.size()))
      return fail("the access structure cannot be written");
    for (size_t p = 0; p < sgm.size(); ++p)
      if (!save(m_files.segmentation[p], sgm[p])) return false;
    // The cost file holds all left vectors and then all right ones: with N units, unit i is at 8 *
    // i and at 8 * (N + i).
    return save(m_files.access, std::string(block.begin(), block.end())) && save(m_files.costs, left + right);
  }

  // Gives the units of every node of a tree their index in the edge
  // vectors (a node's units one after another), node first, then its
  // children, then its siblings.
  template <typename Vectors>
  void number_units(AccessNode* node, const Vectors& vectors, std::string* left, std::string* right) {
    for (; node != nullptr; node = node->sibling.get()) {
      // left and right grow together, so one index serves both: after three units left has 24
      // bytes and the next index is 3.
      node->first_unit = static_cast<int32_t>(left->size() / 8);
      for (const AccessUnit& u : node->units) {
        // u.unit is the offset of the description, as in the key made on insertion. at() would
        // throw if the two ever differed.
        const RecordedUnit* ru = vectors.at({u.part, u.unit, u.first, u.last});
        left->append(reinterpret_cast<const char*>(ru->left.data()), 8);
        right->append(reinterpret_cast<const char*>(ru->right.data()), 8);
      }
      number_units(node->child.get(), vectors, left, right);
    }
  }

  static std::string description_bytes(const Recording& r, const MarksArea& m) {
    // d counts the steps between neighbouring phonemes, one less than the phonemes.
    const size_t d = r.phonemes.size() - 1;
    // Before the prosody come 8 + 2d bytes of header and position offsets, the count, d + 1 phones
    // and the boundary byte. For d = 2 the prosody starts at 17, the positions at 29 and the marks
    // at 56, 53 rounded up to a multiple of 4; the whole takes 72 bytes.
    const size_t prosody = 11 + 3 * d;
    const size_t positions = prosody + 6 * d;
    const size_t marks = (positions + 8 * (d + 1) + 3) & ~size_t{3};
    std::string b(marks + 4 + 4 * d + 2 * d, '\0');
    auto* p = reinterpret_cast<uint8_t*>(b.data());
    p[0] = 0;
    p[1] = static_cast<uint8_t>(d);
    kvx::put_le16(p + 2, static_cast<uint16_t>(prosody));
    kvx::put_le16(p + 4, static_cast<uint16_t>(marks));
    p[8 + 2 * d] = static_cast<uint8_t>(d + 1);
    for (size_t k = 0; k <= d; ++k) {
      const RecordedPhoneme& ph = r.phonemes[k];
      p[9 + 2 * d + k] = static_cast<uint8_t>(ph.phone);
      const size_t at = positions + 8 * k;
      // Each phoneme has a 16-bit offset, counted from the start of the description, to its 8-byte
      // position record.
      kvx::put_le16(p + 6 + 2 * k, static_cast<uint16_t>(at));
      p[at] = ph.syllable_begin;
      p[at + 1] = ph.syllable_end;
      p[at + 4] = 2;  // the word positions follow two bytes on
      p[at + 6] = ph.word_begin;
      p[at + 7] = ph.word_end;
      // A step joins the second-half codes of phoneme k to the first-half codes of k + 1. The
      // first half of the first phoneme and the second half of the last are therefore not stored.
      if (k < d) {
        std::copy(ph.code.begin() + 3, ph.code.end(), p + prosody + 6 * k);
        std::copy(r.phonemes[k + 1].code.begin(), r.phonemes[k + 1].code.begin() + 3, p + prosody + 6 * k + 3);
      }
    }
    p[10 + 3 * d] = r.boundary;
    kvx::put_le32(p + marks, static_cast<uint32_t>(m.base));
    // The limits guard against a SignalWriter whose lists have another length: missing entries
    // stay zero and extra ones are dropped.
    for (size_t k = 0; k < 2 * d && k < m.offsets.size(); ++k) kvx::put_le16(p + marks + 4 + 2 * k, m.offsets[k]);
    for (size_t k = 0; k < 2 * d && k < m.marks.size(); ++k) p[marks + 4 + 4 * d + k] = m.marks[k];
    return b;
  }

  // The description at offset read both ways: list entry b0 + k as the
  // phone of relative phoneme k, and the table index at absolute position
  // p; both must give the recording's phones.
  bool check_readings(const std::string& bytes, int32_t offset, const Recording& r) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + offset;
    const int first = p[0];
    const int span = p[1] - p[0];
    const int count = p[8 + 2 * span];
    for (int k = 0; k <= span; ++k) {
      // 255 stands for a position past the list and cannot pass the table limit below. The two
      // readings agree only when the first phoneme number is 0, so that is required as well.
      const int phone = first + k < count ? p[9 + 2 * span + first + k] : 255;
      const int absolute = first + k;
      const int table = absolute < count ? p[9 + 2 * span + absolute] : 255;
      if (first != 0 || phone != r.phonemes[static_cast<size_t>(k)].phone || table != phone || table >= kTableIndices)
        return fail("recording " + r.name + ": its description reads differently as phones and as table indices");
    }
    return true;
  }

  // Replaces an existing file. Binary mode also serves the text files, so their newlines are not
  // converted.
  bool save(const std::string& name, const std::string& bytes) {
    const std::string path = m_folder + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out.good() || fail(path + " cannot be written");
  }

  const Description& m_d;
  SignalWriter& m_signal;
  std::string& m_error;
  VoiceFiles m_files;
  // Set by write before the first save, which builds each path from it.
  std::string m_folder;
};

}  // namespace

VoiceFiles voice_files(const Description& d) {
  const bool poly = d.type == UnitType::Polyphone;
  VoiceFiles f;
  f.descriptor = d.name + ".dsc";
  // Built on the descriptor's name: voice "v" gets "v.dsc.pho".
  f.phones = f.descriptor + ".pho";
  f.rules = d.name + ".rgl";
  f.access = d.name + (poly ? ".acc" : ".axm");
  if (d.type == UnitType::Crypto) f.crypto = d.name + ".cry";
  if (poly) f.costs = d.name + ".cat";
  if (d.coding == Coding::Hnm) f.table = d.name + ".tab";
  for (int p = 0; p < d.parts; ++p) {
    // A voice with one part has no suffix. With two, parts 0 and 1 of "v" become "v_1" and "v_2".
    const std::string base = d.parts == 1 ? d.name : d.name + "_" + std::to_string(p + 1);
    f.segmentation.push_back(base + (poly ? ".sgm" : ".seg"));
    f.signal.push_back(base + (d.coding == Coding::Hnm ? ".hnm" : ".ana"));
  }
  return f;
}

// Used when no signal is coded: only the marks, 8 and 16, and the table indices are set. Phones
// from 64 up take index 0.
SegRecord SignalWriter::segment(const Description&, int, int a, int b) {
  SegRecord s;
  s.join_mark = kDefaultJoinMark;
  s.end_mark = 2 * kDefaultJoinMark;
  s.first_table = static_cast<uint8_t>(a < kTableIndices ? a : 0);
  s.second_table = static_cast<uint8_t>(b < kTableIndices ? b : 0);
  return s;
}

MarksArea SignalWriter::marks(const Description&, const Recording& r) {
  MarksArea m;
  // Needs at least one phoneme, which valid ensures for POLYPHONE voices.
  const size_t d = r.phonemes.size() - 1;
  m.offsets.assign(2 * d, 0);
  for (size_t k = 0; k < d; ++k) {
    // Bytes 5 and 2 of the codes are the durations of the second and the first half, so each step
    // lists the end of one phoneme and the start of the next.
    m.marks.push_back(mark_of(r.phonemes[k].code[5]));
    m.marks.push_back(mark_of(r.phonemes[k + 1].code[2]));
  }
  return m;
}

// There is nothing to save, so it succeeds, though the descriptor still lists the signal file
// names.
bool SignalWriter::write_signal(const Description&, const std::string&, std::string*) { return true; }

// Takes the caller's own signal writer. HnmSignalWriter never clears its collected bytes, so use a
// fresh one for each voice.
bool write_voice(const Description& d, const std::string& folder, SignalWriter& signal, std::string* error) {
  return Writer(d, signal, error).write(folder);
}

// Picks the signal writer by coding; a LIN voice gets the base class, which writes no signal
// files.
bool write_voice(const Description& d, const std::string& folder, std::string* error) {
  if (d.coding == Coding::Hnm) {
    HnmSignalWriter hnm;
    return write_voice(d, folder, hnm, error);
  }
  SignalWriter none;
  return write_voice(d, folder, none, error);
}

}  // namespace kvx::usvoice
