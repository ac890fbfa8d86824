// The regulator's unit dictionaries (see dic_reg.h).
#include "zezizo1/rgl/dic_reg.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "global/appl/dicoload.h"
#include "global/appl/vox.h"
#include "zezizo1/rgl/seg_record.h"

namespace {

// Resolve holds an inline unit plus its UAC_REF_HEADER to this limit of 32767 bytes.
constexpr int kMaxItemPayload = std::numeric_limits<int16_t>::max();

// The file behind a record kept open (on-demand reading), or null.
FILE* open_stream(SycProcess* engine, const SycStad* stad) {
  return stad != nullptr && stad->state == SYC_STAD_TEXT_OPEN ? SycStadStream(engine, stad) : nullptr;
}

int64_t stream_size(FILE* stream) {
  struct stat st;
  return stream != nullptr && fstat(fileno(stream), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

// Seeks before every read, so no caller depends on where an earlier one left the stream. A short
// read counts as failure.
bool read_at(FILE* stream, int64_t offset, uint8_t* out, int64_t n) {
  return stream != nullptr && fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0 &&
         std::fread(out, 1, static_cast<size_t>(n), stream) == static_cast<size_t>(n);
}

}  // namespace

RglDictionaries::RglDictionaries(SycProcess* engine, SycTask* task, const char* module, int split,
                                 std::string signal)
    : DiphoneDictionaries(engine, task, module, RGL_SOURCE_DIC_REG,
                          DiphoneFiles{true, [split](int part) { return part >= split; }, std::move(signal)}),
      m_split(split) {}

// Yields a pointer into the segmentation held in memory or, for a part read from its file, into
// m_read. The latter holds only until the next file read overwrites or reallocates the buffer. The
// caller must have checked uac.part and k, which are used as indices here unchecked.
bool RglDictionaries::record_bytes(const DiphoneDicophone& d, const UacId& uac, int k, const uint8_t** bytes,
                                   int64_t* size) {
  const SycStad* seg = d.segmentation[uac.part];
  const int64_t offset = uac.offsets[k];
  // A compressed record ends where the next offset begins: offsets 1200 and 1290 give 90 bytes.
  // Equal or descending offsets give a length of 0 or less, refused below. Plain records have a
  // fixed size.
  const int64_t length = d.compressed ? int64_t{uac.offsets[k + 1]} - offset : SEG_RECORD_SIZE;
  int64_t available = 0;
  const uint8_t* data = dicophon_data(m_engine, SYC_STAD_EXEC, seg, &available);
  FILE* file = data == nullptr ? open_stream(m_engine, seg) : nullptr;
  if (file != nullptr) available = stream_size(file);
  if (offset < 0 || length <= 0 || offset + length > available) {
    where(__LINE__);
    SycMsg(m_engine, SYC_LVL_ATTENTION, "segmentation[%d] : enregistrement hors du fichier (%lld, %lld octets)\n",
           static_cast<int>(uac.part), static_cast<long long>(offset), static_cast<long long>(length));
    return false;
  }
  *size = length;
  if (data != nullptr) {
    *bytes = data + offset;
    return true;
  }
  try {
    // The buffer only grows, with a tenth to spare: a 2000-byte record makes it 2200, so slightly
    // longer ones later need no new allocation.
    if (m_read.size() < static_cast<size_t>(length)) m_read.resize(static_cast<size_t>(length + length / 10));
  } catch (const std::bad_alloc&) {
    SycMsg(m_engine, SYC_LVL_ATTENTION, "Allocation de memoire impossible.\n");
    return false;
  }
  if (!read_at(file, offset, m_read.data(), length)) {
    where(__LINE__);
    SycMsg(m_engine, SYC_LVL_ATTENTION, "segmentation[%d] : lecture impossible (%s)\n", static_cast<int>(uac.part),
           seg->path);
    return false;
  }
  *bytes = m_read.data();
  return true;
}

// The checks run in the order the later steps rely on: the boundary count, then k against it, then
// the part, and only then the record lookup that indexes with them. Emptying the unit first covers
// the early returns; failures after the marks are converted must empty it again.
int RglDictionaries::Resolve(const DiphoneDicophone& d, const UacId& uac, int k, int voice, RglUnit* unit) {
  rgl_unit_empty(unit);
  if (uac.n < UAC_MIN_BOUNDARIES || uac.n > UAC_MAX_BOUNDARIES) {
    SycMsg(m_engine, SYC_LVL_ATTENTION, "reception d'uac_id de longueur incorrecte (%d)\n", uac.n);
    return 1760;
  }
  // A sequence of n boundaries has n - 1 units: with n = 3, k may be 0 or 1. This also keeps
  // offsets[k + 1] within the sequence.
  if (k < 0 || k > uac.n - 2) {
    where(__LINE__);
    SycMsg(m_engine, SYC_LVL_ATTENTION, "erreur interne: requete pour le diphone d'indice %d dans une uac de longueur %d.\n",
           k, uac.n);
    return 1760;
  }
  if (uac.part < 0 || uac.part >= d.parts) {
    SycMsg(m_engine, SYC_LVL_ATTENTION,
           "reception d'uac_id specifiant une partie de dictionnaire incorrecte (%d), pour la voix #%d (%s)\n", uac.part,
           voice + 1, vox_name(m_engine, voice));
    return 1760;
  }
  const uint8_t* bytes = nullptr;
  int64_t size = 0;
  if (!record_bytes(d, uac, k, &bytes, &size)) return 1760;
  SegMarks marks;
  const bool read = d.compressed ? seg_expand(bytes, size, d.rate, d.coding, &marks) : seg_read_plain(bytes, size, &marks);
  // The marks are converted only when the record was read, since || stops at the first failure.
  if (!read || !seg_to_unit(marks, d.compressed, d.coding, unit)) {
    rgl_unit_empty(unit);
    where(__LINE__);
    SycMsg(m_engine, SYC_LVL_ATTENTION, "erreur interne: marquage de diphone incorrect\n");
    return 1760;
  }
  // StaticOrigin and ReadSignal find the signal through this field, so it must be set before the
  // unit is handed out.
  unit->part = uac.part;
  // The unit must lie in its part's signal, and an inline unit in an item.
  const int64_t signal = signal_size(d, uac.part);
  // A size of -1 means unknown and skips this test. In a signal of 10000 bytes, a unit starting at
  // 9000 with 1200 bytes ends at 10200 and is refused.
  const bool outside = signal >= 0 && int64_t{unit->start} + unit->length > signal;
  const bool too_long = SourceOf(d, uac.part) == UAC_SOURCE_INLINE && unit->length + UAC_REF_HEADER > kMaxItemPayload;
  if (outside || too_long) {
    where(__LINE__);
    SycMsg(m_engine, SYC_LVL_ATTENTION, "signal de parole[%d] : unite inutilisable (debut %d, %d octets)\n",
           static_cast<int>(uac.part), unit->start, unit->length);
    rgl_unit_empty(unit);
    return 1760;
  }
  return 0;
}

int64_t RglDictionaries::signal_size(const DiphoneDicophone& d, int part) const {
  const SycStad* signal = d.signal[part];
  int64_t size = 0;
  if (dicophon_data(m_engine, SYC_STAD_EXEC, signal, &size) != nullptr) return size;
  FILE* file = open_stream(m_engine, signal);
  // The signal module checks the parts it reads itself.
  return file != nullptr ? stream_size(file) : -1;
}

// The order of the tests matters: a signal file kept open makes the part inline whatever the
// split. Otherwise, with a split of 2 and 4 parts, part 1 returns 1 and part 3 is inline; a split
// at or above the number of parts returns every part as itself.
int RglDictionaries::SourceOf(const DiphoneDicophone& d, int part) const {
  if (open_stream(m_engine, d.signal[part]) != nullptr) return UAC_SOURCE_INLINE;
  if (m_split < 1) return UAC_SOURCE_STATIC;
  if (m_split < d.parts && part >= m_split) return UAC_SOURCE_INLINE;
  return part;
}

uint32_t RglDictionaries::StaticOrigin(const DiphoneDicophone& d, const RglUnit& unit) const {
  int64_t size = 0;
  const uint8_t* data = dicophon_data(m_engine, SYC_STAD_EXEC, d.signal[unit.part], &size);
  if (data == nullptr) return 0;
  // A signal placed 4096 bytes into the segment and a unit starting at 500 give 4596.
  return static_cast<uint32_t>(SycStaticDataOffset(m_engine, SYC_STAD_EXEC, data) + unit.start);
}

// The unit must come from a successful Resolve on the same dictionary, and out must have room for
// unit.length bytes. Memory is tried first; the open file serves otherwise, and false means
// neither could supply all the bytes.
bool RglDictionaries::ReadSignal(const DiphoneDicophone& d, const RglUnit& unit, uint8_t* out) const {
  int64_t size = 0;
  const SycStad* signal = d.signal[unit.part];
  if (const uint8_t* data = dicophon_data(m_engine, SYC_STAD_EXEC, signal, &size)) {
    std::memcpy(out, data + unit.start, static_cast<size_t>(unit.length));
    return true;
  }
  return read_at(open_stream(m_engine, signal), unit.start, out, unit.length);
}
