// The units of a dictionary: access table, crypto-polyphones, segmentation
// records and the signal they point into.
#include <set>
#include <utility>

#include "base/byteio.h"
#include "tools/voicekit/check_internal.h"
#include "tools/voicekit/seg_record.h"
#include "tools/voicekit/voice.h"

namespace kvx::voicekit {

namespace {

// Periods of exactly 20 and 3200 samples pass without a finding. The messages in check_record
// spell both limits out, so they must change along with these constants.
constexpr int kMaxPeriod = 3200;
constexpr int kShortPeriod = 20;
constexpr int kFindingsPerFile = 20;   // further findings of one file are counted, not listed
// The short record is 4 bytes of header and 32 two-byte phones: 4 + 64 = 68. In the long one, 31
// two-byte lengths run from byte 4 to 66, the phones from 66 to 130, and the part is byte 130.
constexpr size_t kCryRecord = 68;
constexpr size_t kCryRecordLong = 132;
constexpr int kCryMaxPhones = 32;
constexpr int kFrameSamples = 256;

// The findings about one file, listed up to a cap; the rest are counted
// in one closing finding, an error when an error was among them.
class FileFindings {
 public:
  FileFindings(Report* report, std::string file) : m_report(report), m_file(std::move(file)) {}
  // The closing finding is written when the object goes out of scope, so the report must outlive
  // it, and the line lands after whatever else was reported in that scope.
  ~FileFindings() {
    if (m_leftOut > 0)
      m_report->add(m_errorLeftOut ? Finding::kError : Finding::kWarning, m_file,
                   std::to_string(m_leftOut) + " more findings left out");
  }
  // A copy would write the closing finding a second time.
  FileFindings(const FileFindings&) = delete;
  FileFindings& operator=(const FileFindings&) = delete;
  void error(const std::string& text) { add(Finding::kError, text); }
  void warning(const std::string& text) { add(Finding::kWarning, text); }

 private:
  void add(Finding::Severity severity, const std::string& text) {
    if (m_listed < kFindingsPerFile) {
      m_report->add(severity, m_file, text);
      ++m_listed;
      return;
    }
    // Sticky: one error among the uncounted findings makes the closing line an error, so the cap
    // cannot turn a failing file into one with warnings only.
    m_errorLeftOut = m_errorLeftOut || severity == Finding::kError;
    ++m_leftOut;
  }

  Report* m_report;
  std::string m_file;
  int m_listed = 0;
  int m_leftOut = 0;
  bool m_errorLeftOut = false;
};

struct Part {
  std::string seg_path;
  std::string ana_path;
  std::string seg;
  std::string ana;
  bool readable = false;
  // Rounds down, so a tail shorter than a record is not counted. It has a meaning for plain files
  // only; compressed records vary in length.
  int32_t records() const { return static_cast<int32_t>(seg.size() / kSegRecordSize); }
};

class UnitChecker {
 public:
  // Any sample size other than 1 is taken as 2 bytes. The dictionary is held by reference and must
  // outlive the checker.
  UnitChecker(const LoadedDictionary& d, Report* report)
      : d_(d),
        m_report(report),
        m_frames(d.desc.coding == DICOPHON_FRAMES),
        m_compressed(d.desc.compressed != 0),
        m_bps(d.desc.sample_bytes == 1 ? 1 : 2),
        n_(d.phones.count) {}

  // The parts come first because every later check indexes them; one unreadable file ends the run.
  // Plain records have a fixed size and are all scanned here, whereas compressed ones can only be
  // found through the access table and the crypto-polyphones that name them.
  void run() {
    if (!read_parts()) return;
    if (!m_compressed)
      for (size_t p = 0; p < m_parts.size(); ++p) check_plain_part(static_cast<int>(p));
    check_access();
    if (d_.desc.unit_type == DICOPHON_CRYPTO) check_crypto();
  }

 private:
  std::string label(int phone) const { return phone_label(d_.phones, phone); }

  std::string cell_name(int a, int b) const { return "cell '" + label(a) + "'-'" + label(b) + "'"; }

  bool read_parts() {
    const std::vector<std::string> segs = d_.segmentation();
    const std::vector<std::string> anas = d_.signal();
    // The loop goes on after a failure so that each missing file gets its own error. The signal
    // list is read by the same index as the segmentation list and must be at least as long.
    bool all = true;
    for (size_t p = 0; p < segs.size(); ++p) {
      Part part;
      part.seg_path = segs[p];
      part.ana_path = anas[p];
      const bool seg_ok = read_whole_file(part.seg_path, &part.seg);
      const bool ana_ok = read_whole_file(part.ana_path, &part.ana);
      if (!seg_ok) m_report->error(part.seg_path, "the segmentation file of part " + std::to_string(p) + " is missing");
      if (!ana_ok) m_report->error(part.ana_path, "the signal file of part " + std::to_string(p) + " is missing");
      part.readable = seg_ok && ana_ok;
      all = all && part.readable;
      m_parts.push_back(std::move(part));
    }
    return all;
  }

  // Every record of a plain segmentation file.
  void check_plain_part(int p) {
    const Part& part = m_parts[static_cast<size_t>(p)];
    // One object per part, so the cap of listed findings applies to each segmentation file
    // separately.
    FileFindings findings(m_report, part.seg_path);
    for (int32_t r = 0; r < part.records(); ++r) {
      SegUnit u;
      decode_plain(reinterpret_cast<const uint8_t*>(part.seg.data()) + static_cast<size_t>(r) * kSegRecordSize, &u);
      // Records are named from 1, the way access entries and crypto-polyphones number them.
      check_record(u, part, "record " + std::to_string(r + 1), findings);
    }
  }

  // The marks and the signal of one expanded record.
  void check_record(const SegUnit& u, const Part& part, const std::string& where, FileFindings& out) {
    // Has to come before anything reads the marks: the indices are used unchecked below. first ==
    // last is accepted and simply leaves no period to check.
    if (!(0 <= u.first && u.first <= u.middle && u.middle <= u.last && u.last <= kSegMaxMarks - 1)) {
      out.error(where + ": mark indices first " + std::to_string(u.first) + ", middle " + std::to_string(u.middle) +
                ", last " + std::to_string(u.last) + " break 0 <= first <= middle <= last <= 255");
      return;
    }
    if (u.bad_voicing >= 0) out.error(where + ": the voicing of mark " + std::to_string(u.bad_voicing) + " is not 0 or 1");
    // Each step measures from mark i to mark i + 1 and names the later one. Marks at 100 and 115
    // give a period of 15, a warning; 100 and 100 give 0, an error.
    for (int i = u.first; i < u.last; ++i) {
      const int32_t period = u.marks[static_cast<size_t>(i) + 1].position - u.marks[static_cast<size_t>(i)].position;
      const std::string at = where + ": mark " + std::to_string(i + 1);
      if (period < 1)
        out.error(at + " is not after the one before it: marks are not strictly increasing");
      else if (period > kMaxPeriod)
        out.error(at + " ends a period of " + std::to_string(period) + " samples, beyond 3200");
      else if (period < kShortPeriod)
        out.warning(at + " ends a period of " + std::to_string(period) + " samples, below 20");
    }
    int64_t samples = 0;
    // On false the length was not set and the error is already listed, so the marks cannot be
    // compared with it.
    if (!signal_inside(u, part, where, out, &samples)) return;
    const int32_t first = u.marks[static_cast<size_t>(u.first)].position;
    const int32_t last = u.marks[static_cast<size_t>(u.last)].position;
    // Marks are sample offsets from 0, so with 768 samples the last may be at 767 at most. Testing
    // the two ends is enough when the marks increase, which the loop above has checked.
    if (first < 0 || last >= samples)
      out.error(where + ": marks " + std::to_string(first) + ".." + std::to_string(last) +
                " run outside the unit's signal of " + std::to_string(samples) + " samples");
  }

  // Whether the record's signal lies inside the part's signal file; its
  // length in samples.
  bool signal_inside(const SegUnit& u, const Part& part, const std::string& where, FileFindings& out,
                     int64_t* samples) {
    const auto size = static_cast<int64_t>(part.ana.size());
    // Compressed records without frames give byte offsets, with the end exclusive: 100..300 at 2
    // bytes per sample is 100 samples. The other layouts below count blocks, with the end
    // inclusive.
    if (m_compressed && !m_frames) {
      if (u.start < 0 || u.start > u.end || u.end > size || (u.end - u.start) % m_bps != 0) {
        out.error(where + ": signal bytes " + std::to_string(u.start) + ".." + std::to_string(u.end) +
                  " are not whole samples inside " + part.ana_path + " (" + std::to_string(size) + " bytes)");
        return false;
      }
      *samples = (u.end - u.start) / m_bps;
      return true;
    }
    const auto block = static_cast<int64_t>(m_frames ? kFrameBlock : kPlainBlock);
    // Widened to 64 bits before the multiplication, since a block number near the 32-bit limit
    // would overflow. The + 1 is there because the end block itself belongs to the unit.
    if (u.start < 0 || u.start > u.end || (static_cast<int64_t>(u.end) + 1) * block > size) {
      out.error(where + ": signal " + std::string(m_frames ? "frames " : "blocks ") + std::to_string(u.start) + ".." +
                std::to_string(u.end) + " are not whole " + std::to_string(block) + "-byte blocks inside " +
                part.ana_path + " (" + std::to_string(size) + " bytes)");
      return false;
    }
    // Frames 2..4 are 3 blocks, hence 3 x 256 = 768 samples. A plain block's samples follow from
    // its bytes and the sample size instead.
    const int64_t blocks = static_cast<int64_t>(u.end) - u.start + 1;
    *samples = m_frames ? blocks * kFrameSamples : blocks * block / m_bps;
    return true;
  }

  // A compressed record named by an access entry or a crypto-polyphone.
  void check_compressed(int p, int64_t offset, int64_t length, const std::string& where, FileFindings& out) {
    // Callers pass p through part_ok first; it is not tested again here.
    const Part& part = m_parts[static_cast<size_t>(p)];
    // The record must lie inside the file before the decoder is given a pointer to it. The sum is
    // done in 64 bits, so a large offset cannot wrap.
    if (offset < 0 || length <= 0 || offset + length > static_cast<int64_t>(part.seg.size())) {
      out.error(where + ": its record (offset " + std::to_string(offset) + ", " + std::to_string(length) +
                " bytes) runs outside " + part.seg_path);
      return;
    }
    // Several cells may share a record; it is decoded once and its faults are listed under the
    // first name that reached it. The key is the part and the offset, and it is entered before
    // decoding, so a record that fails to decode is not reported again either.
    if (!m_checked.insert({p, offset}).second) return;
    SegUnit u;
    std::string reason;
    const auto* record = reinterpret_cast<const uint8_t*>(part.seg.data()) + offset;
    if (!decode_compressed(record, static_cast<size_t>(length), d_.desc.sample_rate, m_bps, m_frames, &u, &reason)) {
      out.error(where + ": " + reason);
      return;
    }
    check_record(u, part, where + " (record at offset " + std::to_string(offset) + " of " + part.seg_path + ")", out);
  }

  // A plain unit string: records first .. first + count - 1 of a part.
  void check_plain_units(int p, int32_t first, int count, const std::string& where, FileFindings& out) {
    // Only the numbers are tested, because check_plain_part has already decoded every record.
    // Units count from 1: first 5 with count 3 covers 5..7 and is printed as "5+2".
    const int32_t records = m_parts[static_cast<size_t>(p)].records();
    if (first < 1 || first + count - 1 > records)
      out.error(where + ": unit " + std::to_string(first) + (count > 1 ? "+" + std::to_string(count - 1) : "") +
                " is not a record of part " + std::to_string(p) + " (" + std::to_string(records) + " records)");
  }

  bool part_ok(int p, const std::string& where, FileFindings& out) {
    if (p >= 0 && p < static_cast<int>(m_parts.size())) return true;
    out.error(where + ": part " + std::to_string(p) + " is not one of the " + std::to_string(m_parts.size()) + " parts");
    return false;
  }

  // The bytes of a file the descriptor names; false once it is reported
  // missing.
  bool read_named(const char* name, const char* what, std::string* path, std::string* bytes) {
    *path = d_.file(name);
    // With an empty name the path would be the folder itself, so it is reported as missing without
    // trying to read it.
    if (name[0] != '\0' && read_whole_file(*path, bytes)) return true;
    m_report->error(*path, std::string("the ") + what + " named by the descriptor is missing");
    return false;
  }

  void check_access() {
    std::string path;
    std::string axm;
    if (!read_named(d_.desc.name_b, "access table", &path, &axm)) return;
    // A compressed entry is a 32-bit offset, a 16-bit length at byte 4 and a 16-bit part at byte
    // 6; a plain one is the part, then the unit number at byte 2.
    const size_t entry = m_compressed ? 8 : 4;
    const size_t cells = static_cast<size_t>(n_) * static_cast<size_t>(n_);
    // The sign test is needed on its own: a count of -40 cast to size_t and squared wraps round to
    // 1600, the same as for 40. With 40 phones the compressed table must hold 1600 x 8 = 12800
    // bytes.
    if (n_ <= 0 || axm.size() != cells * entry) {
      m_report->error(path, "holds " + std::to_string(axm.size()) + " bytes, not " + std::to_string(n_) + " x " +
                               std::to_string(n_) + " entries of " + std::to_string(entry) + " bytes");
      return;
    }
    std::vector<bool> filled(cells, false);
    FileFindings out(m_report, path);
    for (int a = 0; a < n_; ++a) {
      for (int b = 0; b < n_; ++b) {
        const size_t i = static_cast<size_t>(a) * static_cast<size_t>(n_) + static_cast<size_t>(b);
        const auto* e = reinterpret_cast<const uint8_t*>(axm.data()) + i * entry;
        const int part = kvx::get_le16s(e + (m_compressed ? 6 : 0));
        // Only -1 marks an empty cell; other negative parts go on to part_ok and are reported
        // there.
        if (part == -1) continue;
        // Set before the part is checked, so a cell with a bad part is not also reported as empty
        // by check_cell_order.
        filled[i] = true;
        const std::string where = cell_name(a, b);
        if (!part_ok(part, where, out)) continue;
        if (m_compressed)
          check_compressed(part, kvx::get_le32s(e), kvx::get_le16s(e + 4), where, out);
        else
          check_plain_units(part, kvx::get_le16s(e + 2), 1, where, out);
      }
    }
    check_cell_order(filled, path);
  }

  // Fallback order and silence units.
  void check_cell_order(const std::vector<bool>& filled, const std::string& path) {
    const auto at = [&](int a, int b) { return filled[static_cast<size_t>(a) * static_cast<size_t>(n_) + static_cast<size_t>(b)]; };
    int silence = 0;
    while (silence < n_ && d_.phones.phone_class[silence] != kClassSilence) ++silence;
    // With no silence phone, phone 0 stands in so that the order can still be checked;
    // check_phone_table reports the lack itself.
    if (silence == n_) silence = 0;
    int first_a = -1;
    int first_b = -1;
    // The second phone is the outer loop: cells go (0,0), (1,0), (2,0) and so on before (0,1).
    // With only (0,1) and (3,0) filled, (3,0) is the first. Both loops test first_a, so one hit
    // ends them both.
    for (int b = 0; b < n_ && first_a < 0; ++b)
      for (int a = 0; a < n_ && first_a < 0; ++a)
        if (at(a, b)) first_a = a, first_b = b;
    if (first_a < 0) {
      m_report->error(path, "the access table has no unit");
      return;
    }
    if (first_a != silence || first_b != silence)
      m_report->error(path, "the first non-empty cell in fallback order is " + cell_name(first_a, first_b) +
                               ", not silence-silence");
    // Separate from the object in check_access, which is still alive, so these warnings have a cap
    // of their own.
    FileFindings out(m_report, path);
    for (int p = 0; p < n_; ++p) {
      if (p == silence) continue;
      bool has_units = false;
      for (int x = 0; x < n_ && !has_units; ++x) has_units = at(p, x) || at(x, p);
      // A phone with no unit on either side is left alone; only one that is used somewhere is
      // expected to join silence in both directions.
      if (!has_units) continue;
      if (!at(silence, p)) out.warning("phone '" + label(p) + "' has units but " + cell_name(silence, p) + " is empty");
      if (!at(p, silence)) out.warning("phone '" + label(p) + "' has units but " + cell_name(p, silence) + " is empty");
    }
  }

  void check_crypto() {
    std::string path;
    std::string cry;
    if (!read_named(d_.desc.crypto_name, "crypto-polyphone list", &path, &cry)) return;
    const size_t size = m_compressed ? kCryRecordLong : kCryRecord;
    const size_t phones_at = m_compressed ? 66 : 4;
    FileFindings out(m_report, path);
    // Stops when less than a whole record remains.
    for (size_t r = 0; r + size <= cry.size(); r += size) {
      const auto* rec = reinterpret_cast<const uint8_t*>(cry.data()) + r;
      const std::string where = "crypto-polyphone " + std::to_string(r / size + 1);
      std::vector<int> phones;
      // The list ends at the first negative number or after 32 phones. The size condition keeps
      // each read inside the record: in the short one, phone 31 occupies bytes 66 and 67, the last
      // two.
      for (int k = 0; k < kCryMaxPhones && phones_at + 2 * static_cast<size_t>(k) + 2 <= size; ++k) {
        const int ph = kvx::get_le16s(rec + phones_at + 2 * static_cast<size_t>(k));
        if (ph < 0) break;
        phones.push_back(ph);
      }
      // A polyphone of n phones spans n - 1 units, so fewer than two phones would leave nothing to
      // look up.
      bool ok = phones.size() >= 2;
      if (!ok) out.error(where + ": holds " + std::to_string(phones.size()) + " phones");
      for (int ph : phones)
        if (ph >= n_) {
          out.error(where + ": phone " + std::to_string(ph) + " is not below " + std::to_string(n_));
          ok = false;
        }
      // A single unsigned byte, so part_ok can fail only on the upper side here.
      const int part = m_compressed ? rec[130] : rec[2];
      if (!ok || !part_ok(part, where, out)) continue;
      const int units = static_cast<int>(phones.size()) - 1;
      if (!m_compressed) {
        check_plain_units(part, kvx::get_le16s(rec), units, where, out);
        continue;
      }
      // The units lie one after another in the segmentation file and the record stores just their
      // lengths. From offset 1000 with lengths 120 and 90, the units start at 1000 and 1120.
      int64_t offset = kvx::get_le32s(rec);
      for (int k = 0; k < units; ++k) {
        const int junction = kvx::get_le16s(rec + 4 + 2 * static_cast<size_t>(k));
        check_compressed(part, offset, junction, where + " unit " + std::to_string(k + 1), out);
        // Advances even when the unit was reported, so the later ones are still looked up where
        // the stored lengths place them.
        offset += junction;
      }
    }
  }

  const LoadedDictionary& d_;
  Report* m_report;
  const bool m_frames;
  const bool m_compressed;
  const int m_bps;
  const int n_;
  std::vector<Part> m_parts;
  std::set<std::pair<int, int64_t>> m_checked;   // compressed records already checked
};

}  // namespace

void check_units(const LoadedDictionary& dictionary, Report* report) { UnitChecker(dictionary, report).run(); }

}  // namespace kvx::voicekit
