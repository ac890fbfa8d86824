// The dictionary files: descriptor, phone list, rule file, access table,
// crypto-polyphones, segmentation and signal.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "base/byteio.h"
#include "tools/voicekit/sample_coding.h"
#include "tools/voicekit/seg_record.h"
#include "tools/voicekit/writer.h"

namespace kvx::voicekit {

namespace {

// Entry i is the word of class i + 1, so the order of the list is what ties numbers to words:
// class 1 is PS, class 12 is FR.
constexpr const char* kClassWords[] = {"PS", "PV", "FS", "FV", "NA", "LI", "SV", "OR", "LO", "HI", "PL", "FR"};
// 4 bytes of head (record number, part, one zero byte) and 32 phones of 2 bytes: 4 + 64 = 68.
constexpr int kCryRecord = 68;
// A 4-byte offset, 31 lengths of 2 bytes, 32 phones of 2 bytes, the part byte and one zero byte: 4
// + 62 + 64 + 2 = 132.
constexpr int kCryRecordLong = 132;
constexpr int kMaxPolyphonePhones = 32;

// Where a unit's segmentation record went.
struct Placement {
  int32_t number = 0;   // plain: record number in its part, from 1
  int32_t offset = 0;   // compressed: byte offset of the record in the part's .seg
  int32_t length = 0;   // compressed: the record's length
};

// The bytes of one audio part.
struct PartFiles {
  // Both strings are byte buffers that only grow, so their size before an append is the position
  // of what comes next.
  std::string seg;
  std::string ana;
};

// Runs in a fixed order: valid() proves the indexes that later steps use unchecked, lay_out()
// builds the part files in memory and fills m_placements, and only then can the access and crypto
// tables be made, since they copy those placements.
class DictionaryWriter {
 public:
  // Keeps a reference to the dictionary, which must therefore outlive the writer.
  DictionaryWriter(const Dictionary& d, Report* report) : d_(d), m_report(report), m_files(dictionary_files(d)) {}

  // Nothing touches the disk until checks and layout have both passed, so a refused dictionary
  // leaves the folder as it was. A failed save stops the later ones, but files already written
  // stay.
  bool write(const std::string& folder) {
    if (!valid() || !lay_out()) return false;
    std::error_code ec;
    // The error code is not looked at here: a folder that could not be made shows up as a failed
    // save of the descriptor, which reports it.
    std::filesystem::create_directories(folder, ec);
    const std::string descriptor = descriptor_text();
    // The descriptor and the phones file receive the same text, so it is built once.
    bool ok = save(folder, m_files.descriptor, descriptor) && save(folder, m_files.phones, descriptor) &&
              save(folder, m_files.rules, d_.rules) && save(folder, m_files.access, access_table());
    // The crypto name is empty exactly when the dictionary has no polyphones, and then no such
    // file is written.
    if (!m_files.crypto.empty()) ok = ok && save(folder, m_files.crypto, crypto_table());
    for (size_t p = 0; p < m_parts.size(); ++p)
      ok = ok && save(folder, m_files.segmentation[p], m_parts[p].seg) && save(folder, m_files.signal[p], m_parts[p].ana);
    // The codec files need the categories that lay_out_frames gathered, one entry per frame of the
    // signal.
    if (d_.coding == Coding::Frames)
      for (const auto& [name, text] : codec_files(d_.codec, d_.name, m_categories)) ok = ok && save(folder, name, text);
    return ok;
  }

 private:
  // Returns false so that a check can report and give up in one statement.
  bool refuse(const std::string& text) {
    m_report->error(m_files.descriptor, "cannot be written: " + text);
    return false;
  }

  // What the file formats cannot express at all.
  bool valid() {
    const size_t n = d_.phones.size();
    // The name is the stem of every file name, so a slash would lead out of the target folder.
    if (d_.name.empty() || d_.name.find('/') != std::string::npos) return refuse("bad dictionary name '" + d_.name + "'");
    if (d_.coding == Coding::Frames && (!d_.compressed || d_.parts != 1))
      return refuse("coding 80 is written in one part with compressed segmentation");
    if (d_.parts < 1 || d_.parts > DICOPHON_MAX_PARTS) return refuse(std::to_string(d_.parts) + " audio parts");
    // The cells form one flat square table: 3 phones need exactly 9 cells.
    if (d_.cells.size() != n * n) return refuse("the access cells are not phones x phones");
    for (size_t i = 0; i < n; ++i) {
      const Phone& ph = d_.phones[i];
      // A class outside 1 to 12 has no word, and its line in the phone list would come out one
      // field short.
      if (ph.phone_class < 1 || ph.phone_class > 12)
        return refuse("phone " + std::to_string(i) + " has class " + std::to_string(ph.phone_class));
    }
    // -1 stands for a pair without a unit; any other value must index the units.
    for (int c : d_.cells)
      if (c < -1 || c >= static_cast<int>(d_.units.size())) return refuse("a cell names unit " + std::to_string(c));
    for (size_t u = 0; u < d_.units.size(); ++u) {
      const Unit& unit = d_.units[u];
      const std::string which = "unit " + std::to_string(u);
      if (unit.part < 0 || unit.part >= d_.parts) return refuse(which + " is in part " + std::to_string(unit.part));
      // An empty list has to be turned away before the checks below, which call back() on it.
      if (unit.marks.empty() || unit.marks.size() > static_cast<size_t>(kSegMaxMarks))
        return refuse(which + " has " + std::to_string(unit.marks.size()) + " marks (1 to 256)");
      if (unit.middle < 0 || unit.middle >= static_cast<int>(unit.marks.size()))
        return refuse(which + " has no middle mark " + std::to_string(unit.middle));
      // The last mark is the unit's last sample, so position 0 is still valid and means one
      // sample.
      if (unit.marks.back().position < 0) return refuse(which + " ends before its start");
      // The frames must reach past the last mark once the lead is added. With lead 100 and a last
      // mark at 1000, 1100 / 256 + 2 asks for at least 6 frames.
      if (d_.coding == Coding::Frames &&
          (unit.lead < 0 || unit.lead > 32767 ||
           unit.frames.size() < static_cast<size_t>((unit.lead + unit.marks.back().position) / 256 + 2)))
        return refuse(which + " has a lead outside 0-32767 or too few frames for its marks");
    }
    for (const Polyphone& poly : d_.polyphones) {
      const int count = static_cast<int>(poly.phones.size());
      // The lower bound sets these apart from diphones, and the upper one is the number of phone
      // slots in a record.
      if (count < 3 || count > kMaxPolyphonePhones) return refuse("a crypto-polyphone of " + std::to_string(count) + " phones");
      for (int ph : poly.phones)
        if (ph < 0 || ph >= static_cast<int>(n)) return refuse("a crypto-polyphone names phone " + std::to_string(ph));
      // A run of n phones is spoken by n - 1 consecutive units: 4 phones from unit 10 use units
      // 10, 11 and 12.
      const int last = poly.first_unit + count - 2;
      if (poly.first_unit < 0 || last >= static_cast<int>(d_.units.size()))
        return refuse("a crypto-polyphone's units run past the units");
      // A crypto record has room for a single part number, so all its units must share one.
      for (int u = poly.first_unit; u <= last; ++u)
        if (d_.units[static_cast<size_t>(u)].part != d_.units[static_cast<size_t>(poly.first_unit)].part)
          return refuse("a crypto-polyphone's units are in several parts");
    }
    return true;
  }

  // Places every unit in its part's files, in unit order.
  bool lay_out() {
    m_parts.assign(static_cast<size_t>(d_.parts), PartFiles{});
    m_placements.assign(d_.units.size(), Placement{});
    // Unit order matters: the units of a polyphone are consecutive and in one part, so their
    // records end up side by side, and the crypto table can give just the position of the first.
    for (size_t u = 0; u < d_.units.size(); ++u) {
      const Unit& unit = d_.units[u];
      PartFiles& part = m_parts[static_cast<size_t>(unit.part)];
      // Positions count from 0, so a last mark at 799 means 800 samples.
      const size_t samples = static_cast<size_t>(unit.marks.back().position) + 1;
      Placement& place = m_placements[u];
      if (d_.coding == Coding::Frames) {
        if (!lay_out_frames(unit, &part, &place, u)) return false;
        continue;
      }
      const std::string signal = encode_samples(unit.samples, samples, d_.coding);
      if (d_.compressed) {
        // Taken before the append, while the size read after it gives the end. A unit of 80 bytes
        // added at 120 is passed as 120 and 200, the end being one past the last byte.
        const auto start = static_cast<int32_t>(part.ana.size());
        part.ana += signal;
        std::string record;
        std::string reason;
        if (!encode_compressed(unit, start, static_cast<int32_t>(part.ana.size()), d_.rate, &record, &reason))
          return refuse("unit " + std::to_string(u) + ": " + reason);
        place.offset = static_cast<int32_t>(part.seg.size());
        place.length = static_cast<int32_t>(record.size());
        part.seg += record;
      } else {
        // Rounds up to whole blocks: a signal one byte longer than two blocks takes three.
        const size_t blocks = (signal.size() + kPlainBlock - 1) / kPlainBlock;
        const auto first = static_cast<int32_t>(part.ana.size() / kPlainBlock);
        // Fills the last block with silence in the signal's own coding. Every plain unit then
        // starts on a block boundary, which the division giving the first block relies on.
        part.ana += signal + coded_silence(d_.coding, blocks * kPlainBlock - signal.size());
        // The last block is inclusive: 3 blocks starting at 10 are given as 10 and 12.
        part.seg += encode_plain(unit, first, first + static_cast<int32_t>(blocks) - 1);
        // Computed after the append, which is why the numbers start at 1.
        place.number = static_cast<int32_t>(part.seg.size() / kSegRecordSize);
        // The record number goes into a 16-bit field of the access and crypto tables, and 32767 is
        // the largest signed value it holds.
        if (place.number > 32767) return refuse("more than 32767 units in one part");
      }
    }
    return true;
  }

  // A frame-coded unit: its frames into the signal and the sequence, its
  // record with the lead.
  bool lay_out_frames(const Unit& unit, PartFiles* part, Placement* place, size_t u) {
    // Frame units are located by frame number in the signal, where the other compressed units use
    // byte offsets.
    const auto first = static_cast<int32_t>(part->ana.size() / kFrameBlock);
    try {
      for (const CodecFrame& frame : unit.frames) {
        part->ana += build_frame(d_.codec, frame);
        // Reached only when build_frame did not throw, so the categories stay in step with the
        // frames in the signal.
        m_categories.push_back(frame_categories(frame));
      }
    } catch (const std::invalid_argument& e) {
      // build_frame throws for a frame the tables cannot code; here that becomes a refusal naming
      // the unit.
      return refuse("unit " + std::to_string(u) + ": " + e.what());
    }
    std::string record;
    std::string reason;
    if (!encode_compressed(unit, first, unit.marks.back().position + unit.lead, d_.rate, &record, &reason, true))
      return refuse("unit " + std::to_string(u) + ": " + reason);
    place->offset = static_cast<int32_t>(part->seg.size());
    place->length = static_cast<int32_t>(record.size());
    part->seg += record;
    return true;
  }

  // One value a line in a fixed order, closed by the phone list. The file names come from m_files,
  // so they match the names that write() saves under.
  std::string descriptor_text() const {
    std::string t = "version Avril 92\n" + d_.language + "\n" + (d_.sex != 0 ? "homme" : "femme") + "\n";
    for (int v : {d_.pitch_min, d_.pitch_med, d_.pitch_max, d_.speed, d_.energy}) t += std::to_string(v) + "\n";
    if (d_.polyphones.empty()) {
      t += "DIPHONE\n";
    } else {
      t += "CRYPTO\n" + m_files.crypto + "\n";
    }
    t += d_.compressed ? "COMPRESSE\n" : "NON_COMPRESSE\n";
    t += std::to_string(d_.rate) + "\n";
    t += d_.coding == Coding::MuLaw   ? "CODE_LOIMU\n"
         : d_.coding == Coding::ALaw  ? "CODE_LOIA\n"
         : d_.coding == Coding::Frames ? "TRAME\n"
                                       : "LINEAIRE\n";
    t += "INTEL\n" + m_files.rules + "\n" + m_files.access + "\n";
    // Each part adds two lines, segmentation then signal, in part order.
    for (size_t p = 0; p < m_files.segmentation.size(); ++p) t += m_files.segmentation[p] + "\n" + m_files.signal[p] + "\n";
    if (d_.coding == Coding::Frames) t += m_files.codec.front() + "\n";  // the frame form's third name
    return t + "PHONEMES\n" + phone_list_text(d_.phones);
  }

  // One entry per cell, in cell order. Compressed: offset at 0, length at 4, part at 6, 8 bytes in
  // all. Plain: part at 0, record number at 2, 4 bytes in all. Three phones give 9 cells, so 72 or
  // 36 bytes.
  std::string access_table() const {
    const size_t entry = d_.compressed ? 8 : 4;
    std::string t(d_.cells.size() * entry, '\0');
    for (size_t i = 0; i < d_.cells.size(); ++i) {
      char* e = &t[i * entry];
      const int u = d_.cells[i];
      // A cell without a unit is marked by part -1, stored as FFFF; its other fields keep the
      // zeros the string was filled with.
      const int16_t part = u < 0 ? -1 : static_cast<int16_t>(d_.units[static_cast<size_t>(u)].part);
      if (d_.compressed) {
        if (u >= 0) {
          kvx::put_le32(e, static_cast<uint32_t>(m_placements[static_cast<size_t>(u)].offset));
          kvx::put_le16(e + 4, static_cast<uint16_t>(m_placements[static_cast<size_t>(u)].length));
        }
        kvx::put_le16(e + 6, static_cast<uint16_t>(part));
      } else {
        kvx::put_le16(e, static_cast<uint16_t>(part));
        if (u >= 0) kvx::put_le16(e + 2, static_cast<uint16_t>(m_placements[static_cast<size_t>(u)].number));
      }
    }
    return t;
  }

  // One record of fixed size per polyphone, zero-filled first so that unused slots are 0.
  std::string crypto_table() const {
    const int size = d_.compressed ? kCryRecordLong : kCryRecord;
    const int phones_at = d_.compressed ? 66 : 4;
    std::string t;
    for (const Polyphone& poly : d_.polyphones) {
      std::string r(static_cast<size_t>(size), '\0');
      const Placement& first = m_placements[static_cast<size_t>(poly.first_unit)];
      const int part = d_.units[static_cast<size_t>(poly.first_unit)].part;
      if (d_.compressed) {
        kvx::put_le32(&r[0], static_cast<uint32_t>(first.offset));
        // One length per unit, so one fewer than the phones. Compressed records vary in size, and
        // the lengths let the later ones be found from the first offset.
        for (size_t k = 0; k + 1 < poly.phones.size(); ++k)
          kvx::put_le16(&r[4 + 2 * k], static_cast<uint16_t>(m_placements[static_cast<size_t>(poly.first_unit) + k].length));
        // The byte right after the phone slots: 66 + 32 x 2 = 130.
        r[130] = static_cast<char>(part);
      } else {
        // Plain records all have one size and follow each other, so the first number is enough.
        kvx::put_le16(&r[0], static_cast<uint16_t>(first.number));
        r[2] = static_cast<char>(part);
      }
      for (size_t k = 0; k < poly.phones.size(); ++k)
        kvx::put_le16(&r[static_cast<size_t>(phones_at) + 2 * k], static_cast<uint16_t>(poly.phones[k]));
      // -1 ends a list shorter than 32 phones. A full list has no end mark, as the mark would fall
      // outside the slots.
      if (poly.phones.size() < static_cast<size_t>(kMaxPolyphonePhones))
        kvx::put_le16(&r[static_cast<size_t>(phones_at) + 2 * poly.phones.size()], static_cast<uint16_t>(-1));
      t += r;
    }
    return t;
  }

  // A stream that failed to open ignores the write and stays failed, so the one test afterwards
  // covers both cases.
  bool save(const std::string& folder, const std::string& name, const std::string& bytes) {
    const std::string path = folder + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (out.good()) return true;
    m_report->error(path, "cannot be written");
    return false;
  }

  const Dictionary& d_;
  Report* m_report;
  DictionaryFiles m_files;
  // Indexed by part, like the segmentation and signal names in m_files.
  std::vector<PartFiles> m_parts;
  // Indexed by unit, like d_.units.
  std::vector<Placement> m_placements;
  std::vector<std::vector<int>> m_categories;  // coding 80: per frame of the signal
};

}  // namespace

// Any type other than vowel or consonant gives AU, unknown values included.
const char* phone_type_word(int16_t type) {
  return type == PHONE_TYPE_VOWEL ? "VO" : type == PHONE_TYPE_CONSONANT ? "CO" : "AU";
}

// Searches through phone_type_word, so the two directions cannot drift apart. An unknown word
// gives 0.
int16_t phone_type_of_word(const std::string& word) {
  for (int16_t type : {PHONE_TYPE_OTHER, PHONE_TYPE_CONSONANT, PHONE_TYPE_VOWEL})
    if (word == phone_type_word(type)) return type;
  return 0;
}

const char* phone_class_word(int16_t phone_class) {
  return phone_class >= 1 && phone_class <= 12 ? kClassWords[phone_class - 1] : "";
}

// The inverse of phone_class_word; 0 lies outside the classes and marks an unknown word.
int16_t phone_class_of_word(const std::string& word) {
  for (int16_t c = 1; c <= 12; ++c)
    if (word == kClassWords[c - 1]) return c;
  return 0;
}

// The label is added outside the fixed buffer, so its length is not limited by it; the buffer
// takes only short words and two numbers. A line looks like "a VO PV 12 0.5".
std::string phone_list_text(const std::vector<Phone>& phones) {
  std::string t;
  for (const Phone& ph : phones) {
    char line[128];
    std::snprintf(line, sizeof line, " %s %s %d %g\n", phone_type_word(ph.type), phone_class_word(ph.phone_class),
                  ph.number, static_cast<double>(ph.weight));
    t += ph.label + line;
  }
  return t;
}

// The one place where names are made; the engine files use it too, so the voice table names the
// same files that get written. An empty crypto or codec entry means that the dictionary has no
// such file.
DictionaryFiles dictionary_files(const Dictionary& d) {
  DictionaryFiles f;
  f.descriptor = d.name + ".dsc";
  f.phones = f.descriptor + ".pho";
  f.rules = d.name + ".rgl";
  f.access = d.name + ".axm";
  if (!d.polyphones.empty()) f.crypto = d.name + ".cry";
  for (int p = 0; p < d.parts; ++p) {
    // A single part keeps the bare name, several are numbered from 1: tst.seg alone, or tst_1.seg
    // and tst_2.seg.
    const std::string base = d.parts == 1 ? d.name : d.name + "_" + std::to_string(p + 1);
    f.segmentation.push_back(base + ".seg");
    f.signal.push_back(base + ".ana");
  }
  if (d.coding == Coding::Frames) f.codec = codec_file_names(d.name);
  return f;
}

bool write_dictionary(const Dictionary& dictionary, const std::string& folder, Report* report) {
  return DictionaryWriter(dictionary, report).write(folder);
}

}  // namespace kvx::voicekit
