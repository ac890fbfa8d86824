// Units of the coded signal (see hnm_unit.h).
#include "tessara/hnm/hnm_unit.h"

#include <cstring>

#include "base/byteio.h"
#include "global/syc/sycitems.h"
#include "tessara/hnm/hnm_text.h"

namespace {

// Turns a unit request into a byte range and frame counts in the coded signal, then reads the
// frames of one phoneme from two such units. The two unit readers find the unit's segmentation
// entry, take frame factors from the voice's table, check the byte range against the signal, and
// divide time marks by the factors to get frame numbers. hnm_read_frames joins the second half of
// the previous unit to the first half of the current one. A unit reader writes its output unit
// only on success; failures go through fail, which stores the message and returns HNM_FIN.
constexpr int kSegRecord = 12;
constexpr int kDescHeader = 8;

// Keeps the message of a failed fetch; the status of the failure.
int fail(std::string* message, const std::string& text) {
  *message = text;
  return HNM_FIN;
}

int16_t request_i16(const HnmRequest& r, int at) { return kvx::load_native<int16_t>(r.bytes + at); }
int32_t request_i32(const HnmRequest& r, int at) { return kvx::load_native<int32_t>(r.bytes + at); }

int bad_part(const HnmVoiceFiles& voice, int part, std::string* message) {
  return fail(message, hnm_format("reception d'uac specifiant une partie de dictionnaire incorrecte (%d), pour la "
                                  "voix #%d (%s)\n",
              part, voice.voice, voice.voice_name.c_str()));
}

int marking_error(std::string* message) { return fail(message, "erreur interne : marquage de diphone incorrecte\n"); }

// Frame factors of the unit's table indices; false when the table has no
// block for one of them or its factor is 0.
bool take_factors(const HnmVoiceFiles& voice, HnmUnit* u) {
  // HnmTable::factor gives 0 for an index the table lacks. The callers divide marks by both
  // factors, so this check has to come before those divisions.
  u->factor1 = voice.table.factor(u->table1);
  u->factor2 = voice.table.factor(u->table2);
  return u->factor1 > 0 && u->factor2 > 0;
}

// The unit's bytes lie inside its part's coded signal, its halves in order.
bool inside_signal(const HnmVoiceFiles& voice, const HnmUnit& u) {
  const HnmFile& signal = voice.signal[static_cast<size_t>(u.part)];
  // The part is not checked here; both readers have already compared it with the signal vector's
  // size. whole_size >= first_size keeps the second half's size from going negative. With offset
  // 1000 and whole_size 100 the signal must hold at least 1100 bytes.
  return u.offset >= 0 && u.first_size >= 0 && u.whole_size >= u.first_size && u.offset + u.whole_size <= signal.size;
}

}  // namespace

bool HnmFile::read(int64_t offset, int64_t n, std::vector<uint8_t>* out) const {
  if (offset < 0 || n < 0 || offset + n > size) return false;
  // The vector is resized before the bytes are fetched, so after a failed stream read it has n
  // bytes that mean nothing; callers must go by the result.
  out->resize(static_cast<size_t>(n));
  if (n == 0) return true;
  if (data != nullptr) {
    std::memcpy(out->data(), data + offset, static_cast<size_t>(n));
    return true;
  }
  // Each stream read seeks first, because copies of an HnmFile share one FILE whose position an
  // earlier read has moved.
  return stream != nullptr && fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0 &&
         std::fread(out->data(), 1, static_cast<size_t>(n), stream) == static_cast<size_t>(n);
}

// A stored 0 and a read beyond the file give the same result here; a caller that must tell them
// apart has to use read().
uint32_t HnmFile::u8(int64_t offset) const {
  std::vector<uint8_t> b;
  return read(offset, 1, &b) ? b[0] : 0;
}

uint32_t HnmFile::u16(int64_t offset) const {
  std::vector<uint8_t> b;
  return read(offset, 2, &b) ? kvx::get_le16(b.data()) : 0;
}

int32_t HnmFile::i32(int64_t offset) const {
  std::vector<uint8_t> b;
  return read(offset, 4, &b) ? kvx::get_le32s(b.data()) : 0;
}

int HnmRequest::phonemes() const {
  if (kind == SYC_UAC_ID) return kvx::load_native<int16_t>(bytes);
  // Both ends are included: first 3 and last 7 make 5 phonemes.
  if (kind == SYC_UAC_ID2) return bytes[1] - bytes[0] + 1;
  return 0;
}

int hnm_read_unit(const HnmVoiceFiles& voice, const HnmRequest& request, int k, HnmUnit* unit, std::string* message) {
  const int n = request_i16(request, 0);
  if (n < 2 || n > HNM_UAC_MAX_PHONES)
    return fail(message, hnm_format("reception d'uac de longueur incorrecte (%d)\n", n));
  if (k < 0 || k > n - 2)
    return fail(message,
                hnm_format("erreur interne : requete pour le diphone d'indice %d dans une uac de longueur %d.\n", k, n));
  const int part = request_i16(request, 2);
  // Both vectors are checked, because inside_signal later indexes the signal with the same part.
  if (part < 0 || part >= static_cast<int>(voice.segmentation.size()) || part >= static_cast<int>(voice.signal.size()))
    return bad_part(voice, part, message);
  // n phonemes make n - 1 diphones, each with an i32 byte position from byte 4 on. For the largest
  // n, 32, the last k is 30 and its position occupies bytes 124 to 127, within the request's 132
  // bytes.
  const int64_t position = request_i32(request, 4 + 4 * k);
  std::vector<uint8_t> r;
  if (!voice.segmentation[static_cast<size_t>(part)].read(position, kSegRecord, &r))
    return fail(message, hnm_format("segmentation[%d] : enregistrement hors du fichier (%lld)\n", part,
                static_cast<long long>(position)));
  HnmUnit u;
  u.part = part;
  u.offset = kvx::get_le32(r.data());
  u.first_size = kvx::get_le16(r.data() + 4);
  u.whole_size = kvx::get_le16(r.data() + 6);
  const int join_mark = r[8];
  const int end_mark = r[9];
  u.table1 = r[10];
  u.table2 = r[11];
  if (!take_factors(voice, &u) || !inside_signal(voice, u)) return marking_error(message);
  // Both marks count from the start of the unit, so the second half's length is their difference.
  // Join mark 12 with factor 2 gives join_frame 6; end mark 20 with factor 4 adds (20 - 12) / 4 =
  // 2, so end_frame is 8.
  u.join_frame = static_cast<uint8_t>(join_mark / u.factor1);
  u.end_frame = static_cast<uint8_t>(u.join_frame + (end_mark - join_mark) / u.factor2);
  // Equal values pass: the second half then has no frames and hnm_read_frames skips it.
  if (u.end_frame < u.join_frame) return marking_error(message);
  *unit = u;
  return 0;
}

int hnm_read_unit2(const HnmVoiceFiles& voice, const HnmRequest& request, int k, HnmUnit* unit, std::string* message) {
  const int first = request.bytes[0];
  const int last = request.bytes[1];
  const int span = last - first;
  if (span < 1 || span > 254)
    return fail(message, hnm_format("reception d'uac de longueur incorrecte (%d)\n", span + 1));
  if (k < 0 || k > span - 1)
    return fail(message, hnm_format("erreur interne : requete pour le diphone d'indice %d dans une uac de longueur "
                                    "%d.\n",
                                    k, span + 1));
  const int part = request.bytes[2];
  // The part comes from an unsigned byte, so it needs no lower bound check.
  if (part >= static_cast<int>(voice.segmentation.size()) || part >= static_cast<int>(voice.signal.size()))
    return bad_part(voice, part, message);
  const HnmFile& sgm = voice.segmentation[static_cast<size_t>(part)];
  const int64_t at = request_i32(request, 4);
  if (at < 0 || at + kDescHeader > sgm.size)
    return fail(message,
                hnm_format("segmentation[%d] : description hors du fichier (%lld)\n", part, static_cast<long long>(at)));
  const int fd = static_cast<int>(sgm.u8(at));
  const int ld = static_cast<int>(sgm.u8(at + 1));
  if (first < fd || last > ld)
    return fail(message, "indices debut et fin de sous-uac incoherentes par rapport aux indices de l'uac\n");
  // Number of diphones the description covers; the positions of the index list and of the fields
  // in the marks block depend on it.
  const int d = ld - fd;
  const int64_t marks = at + sgm.u16(at + 4);
  const int64_t indices = at + 8 + 2 * d;
  const int index_count = static_cast<int>(sgm.u8(indices));
  const int p = first + k;
  const int j = p - fd;
  // Table indices are looked up by the absolute position p, while boundaries and marks use j, the
  // position within the description. Past the stored count the index is 255; a table holds at most
  // 64 blocks, so its factor is 0 and take_factors rejects the unit.
  auto table_index = [&](int position) {
    return position < index_count ? static_cast<int>(sgm.u8(indices + 1 + position)) : 255;
  };
  // Boundaries are running ends of halves, counted from the signal offset that opens the marks
  // block, with 0 before the first. For ends 40, 100, 130, 200 and j = 1, the unit starts at 100,
  // its first half takes 30 bytes and the whole 100.
  auto boundary = [&](int i) { return i < 0 ? int64_t{0} : int64_t{sgm.u16(marks + 4 + 2 * i)}; };
  HnmUnit u;
  u.part = part;
  u.offset = int64_t{sgm.i32(marks)} + boundary(2 * j - 1);
  u.first_size = boundary(2 * j) - boundary(2 * j - 1);
  u.whole_size = boundary(2 * j + 1) - boundary(2 * j - 1);
  // The mark pairs follow the 4-byte offset and 2d boundaries of 2 bytes: with d = 3 and j = 1
  // they are bytes 18 and 19 of the block.
  const int mark1 = static_cast<int>(sgm.u8(marks + 4 + 4 * d + 2 * j));
  const int mark2 = static_cast<int>(sgm.u8(marks + 4 + 4 * d + 2 * j + 1));
  u.table1 = table_index(p);
  u.table2 = table_index(p + 1);
  if (!take_factors(voice, &u) || !inside_signal(voice, u)) return marking_error(message);
  u.join_frame = static_cast<uint8_t>(mark1 / u.factor1);
  // Here the second mark is the second half's own length, not a distance from the unit's start as
  // in hnm_read_unit, so nothing is subtracted.
  u.end_frame = static_cast<uint8_t>(u.join_frame + mark2 / u.factor2);
  // Stricter than hnm_read_unit: neither half may be without frames.
  if (u.join_frame == 0 || u.end_frame <= u.join_frame) return marking_error(message);
  *unit = u;
  return 0;
}

int hnm_read_frames(const HnmVoiceFiles& voice, const HnmUnit& previous, const HnmUnit& current, bool decode,
                    HnmPhonemeFrames* out, std::string* message) {
  struct Half {
    const HnmUnit* unit;
    int64_t from;
    int64_t size;
    int index;
    int factor;
    int frames;
  };
  const Half halves[2] = {
      {&previous, previous.offset + previous.first_size, previous.whole_size - previous.first_size, previous.table2,
       previous.factor2, previous.empty() ? 0 : previous.second_frames()},
      {&current, current.offset, current.first_size, current.table1, current.factor1,
       current.empty() ? 0 : current.first_frames()},
  };
  const int n = voice.table.coefs();
  out->count = 0;
  out->frames.clear();
  for (int h = 0; h < 2; ++h) {
    const Half& half = halves[h];
    out->raw[h].clear();
    // Set before the skip below, so a half without frames still reports its index and factor, with
    // null bits.
    out->halves[h] = HnmHalf{half.index, half.factor, 0, nullptr, 0};
    if (half.frames <= 0) continue;
    if (half.unit->part < 0 || half.unit->part >= static_cast<int>(voice.signal.size()) ||
        !voice.signal[static_cast<size_t>(half.unit->part)].read(half.from, half.size, &out->raw[h]))
      return fail(message, "Allocation memoire impossible des vecteurs HNM d'une unite.\n");
    HnmBlock block;
    if (!voice.table.block(half.index, &block)) return fail(message, "Probleme lecture des vecteurs HNM.\n");
    HnmBitReader bits(out->raw[h].data(), static_cast<int64_t>(out->raw[h].size()));
    if (decode) {
      const size_t at = out->frames.size();
      // The halves are appended in order. With 25 coefficients (a table at 8000 Hz) and 3 frames
      // in the previous half, the current half starts at value 75.
      out->frames.resize(at + static_cast<size_t>(half.frames) * static_cast<size_t>(n));
      if (hnm_decode_frames(block, n, &bits, half.frames, out->frames.data() + at) < 0)
        return fail(message, "Probleme lecture des vecteurs HNM.\n");
    } else {
      // A frame's length depends on its flag bit, so the half's bit count for packets has to be
      // found by walking its frames.
      for (int f = 0; f < half.frames; ++f) {
        const int64_t size = hnm_frame_bits(bits, block);
        if (size < 0 || !bits.skip(size)) return fail(message, "Probleme lecture des vecteurs HNM.\n");
      }
    }
    // The bits pointer refers to out->raw[h], so that vector must stay alive and unchanged while
    // the half is in use.
    out->halves[h] = HnmHalf{half.index, half.factor, half.frames, out->raw[h].data(), bits.position()};
    out->count += half.frames;
  }
  // Units that follow each other in the same part were coded as one stretch, so there is no join
  // to mark: offset 1000 with whole_size 100, then offset 1100, gives join 0.
  const bool contiguous = !previous.empty() && previous.part == current.part &&
                          current.offset == previous.offset + previous.whole_size;
  out->join = halves[0].frames == 0 || contiguous ? 0 : halves[0].frames;
  return 0;
}
