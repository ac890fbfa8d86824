// The regulator's unit dictionaries (see dic_reg.h).
#include "zezizo1/rgl/dic_reg.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "global/appl/dicoload.h"
#include "global/appl/vox.h"
#include "zezizo1/rgl/seg_record.h"

namespace {

constexpr int kMaxItemPayload = std::numeric_limits<int16_t>::max();

// The file behind a record kept open (on-demand reading), or null.
FILE* open_stream(SycProcess* engine, const SycStad* stad) {
  return stad != nullptr && stad->state == SYC_STAD_TEXT_OPEN ? SycStadStream(engine, stad) : nullptr;
}

int64_t stream_size(FILE* stream) {
  struct stat st;
  return stream != nullptr && fstat(fileno(stream), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

bool read_at(FILE* stream, int64_t offset, uint8_t* out, int64_t n) {
  return stream != nullptr && fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0 &&
         std::fread(out, 1, static_cast<size_t>(n), stream) == static_cast<size_t>(n);
}

const char* name_or(const char* first, const char* second) { return first[0] != '\0' ? first : second; }

int bytes_per_sample(int32_t coding) { return coding == DICOPHON_LINEAR ? 2 : 1; }

}  // namespace

RglDictionaries::RglDictionaries(SycProcess* engine, SycTask* task, const char* module, int split,
                                 std::string signal)
    : m_engine(engine), m_task(task), m_module(module), m_split(split), m_signal(std::move(signal)) {}

void RglDictionaries::where(int line) const { SycMsgWhere(m_task, RGL_SOURCE_DIC_REG, line); }

RglDicophone* RglDictionaries::Access(const char* name, RglDictNumbers* numbers) {
  SycStad* stad = dicophon_open_descriptor(m_engine, name, m_module.c_str());
  const DicophonDesc* desc = dicophon_descriptor(m_engine, stad);
  if (desc == nullptr) return nullptr;
  *numbers = RglDictNumbers{desc->pitch_min, desc->pitch_med, desc->pitch_max, desc->speed};
  for (const auto& d : m_list)
    if (d->path == stad->path) return d.get();

  std::unique_ptr<RglDicophone> d(new (std::nothrow) RglDicophone);
  if (d == nullptr) {
    SycMsg(m_engine, SYC_LVL_PERTE, "Allocation memoire impossible pour le descripteur de dicophone %s, ", stad->path);
    return nullptr;
  }
  d->path = stad->path;
  d->directory = dicophon_directory(d->path);
  d->rate = desc->sample_rate;
  d->samples_10ms = desc->sample_rate * 10 / 1000;
  d->samples_100ms = desc->sample_rate * 100 / 1000;
  d->coding = desc->coding;
  d->compressed = desc->compressed != 0;
  d->parts = desc->part_count;
  // Frame-coded dictionaries come with the frame codec; other codings are
  // not diphone signal.
  const bool coding_ok =
      desc->coding == DICOPHON_LINEAR || desc->coding == DICOPHON_ALAW || desc->coding == DICOPHON_MULAW;
  if (!coding_ok || d->rate < 1000 || d->parts < 1 || d->parts > DICOPHON_MAX_PARTS) {
    where(__LINE__);
    SycMsg(m_engine, SYC_LVL_PERTE, "Codage du dico non reconnu\n");
    return nullptr;
  }
  for (int p = 0; p < d->parts; ++p) {
    const char* seg_name = name_or(desc->seg_names[p], desc->seg_names_v94[p]);
    d->segmentation[p] = dicophon_locate_file(m_engine, d->directory, seg_name);
    if (d->segmentation[p] == nullptr) {
      SycMsg(m_engine, SYC_LVL_PERTE, "Impossible de localiser la segmentation[%d] %s, descripteur %s, ", p, seg_name,
             d->path.c_str());
      return nullptr;
    }
    SycMsg(m_engine, SYC_LVL_TRACE, "\tsegmentation[%d]\t\t%s\n", p, d->segmentation[p]->path);
    if (p < m_split) continue;
    const char* signal_name = m_signal.empty() ? desc->signal_names[p] : m_signal.c_str();
    d->signal[p] = dicophon_locate_file(m_engine, d->directory, signal_name);
    if (d->signal[p] == nullptr) {
      SycMsg(m_engine, SYC_LVL_PERTE, "Impossible de localiser le signal de parole[%d] %s, descripteur %s, ", p,
             signal_name, d->path.c_str());
      return nullptr;
    }
    SycMsg(m_engine, SYC_LVL_TRACE, "\tsignal de parole[%d]\t%s\n", p, d->signal[p]->path);
  }
  m_list.push_back(std::move(d));
  return m_list.back().get();
}

bool RglDictionaries::Load(RglDicophone* d, int voice) {
  const char* name = vox_name(m_engine, voice);
  int p = 0;
  for (; p < d->parts; ++p) {
    const intptr_t whole_records = d->compressed ? 0 : 1;
    if (SycLoadStad(dicophon_load_seg, m_engine, SYC_STAD_EXEC, d->segmentation[p], whole_records) == 0) {
      SycMsg(m_engine, SYC_LVL_ATTENTION, "Chargement de la segmentation pour la voix %d impossible (%s).\n",
             voice + 1, name);
      break;
    }
    if (d->signal[p] != nullptr &&
        SycLoadStad(dicophon_load_ana, m_engine, SYC_STAD_EXEC, d->signal[p], 0) == 0) {
      SycMsg(m_engine, SYC_LVL_ATTENTION, "Chargement du signal de parole pour la voix %d impossible (%s).\n",
             voice + 1, name);
      SycUnloadStad(m_engine, 1, nullptr, SYC_STAD_EXEC, d->segmentation[p]);
      break;
    }
  }
  if (p == d->parts) {
    ++d->loads;
    return true;
  }
  // Gives back what this attempt took.
  while (p-- > 0) {
    SycUnloadStad(m_engine, 1, nullptr, SYC_STAD_EXEC, d->segmentation[p]);
    if (d->signal[p] != nullptr) SycUnloadStad(m_engine, 1, nullptr, SYC_STAD_EXEC, d->signal[p]);
  }
  return false;
}

void RglDictionaries::Unload(RglDicophone* d) {
  if (d->loads <= 0) return;
  --d->loads;
  for (int p = 0; p < d->parts; ++p) {
    SycUnloadStad(m_engine, 1, nullptr, SYC_STAD_EXEC, d->segmentation[p]);
    if (d->signal[p] != nullptr) SycUnloadStad(m_engine, 1, nullptr, SYC_STAD_EXEC, d->signal[p]);
  }
}

void RglDictionaries::UnloadAll() {
  for (const auto& d : m_list)
    while (d->loads > 0) Unload(d.get());
}

bool RglDictionaries::record_bytes(const RglDicophone& d, const UacId& uac, int k, const uint8_t** bytes,
                                   int64_t* size) {
  const SycStad* seg = d.segmentation[uac.part];
  const int64_t offset = uac.offsets[k];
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

int RglDictionaries::Resolve(const RglDicophone& d, const UacId& uac, int k, int voice, RglUnit* unit) {
  rgl_unit_empty(unit);
  if (uac.n < UAC_MIN_BOUNDARIES || uac.n > UAC_MAX_BOUNDARIES) {
    SycMsg(m_engine, SYC_LVL_ATTENTION, "reception d'uac_id de longueur incorrecte (%d)\n", uac.n);
    return 1760;
  }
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
  if (!read || !seg_to_unit(marks, d.compressed, bytes_per_sample(d.coding), unit)) {
    rgl_unit_empty(unit);
    where(__LINE__);
    SycMsg(m_engine, SYC_LVL_ATTENTION, "erreur interne: marquage de diphone incorrect\n");
    return 1760;
  }
  unit->part = uac.part;
  // The unit must lie in its part's signal, and an inline unit in an item.
  const int64_t signal = signal_size(d, uac.part);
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

int64_t RglDictionaries::signal_size(const RglDicophone& d, int part) const {
  const SycStad* signal = d.signal[part];
  int64_t size = 0;
  if (dicophon_data(m_engine, SYC_STAD_EXEC, signal, &size) != nullptr) return size;
  FILE* file = open_stream(m_engine, signal);
  // The signal module checks the parts it reads itself.
  return file != nullptr ? stream_size(file) : -1;
}

int RglDictionaries::SourceOf(const RglDicophone& d, int part) const {
  if (open_stream(m_engine, d.signal[part]) != nullptr) return UAC_SOURCE_INLINE;
  if (m_split < 1) return UAC_SOURCE_STATIC;
  if (m_split < d.parts && part >= m_split) return UAC_SOURCE_INLINE;
  return part;
}

uint32_t RglDictionaries::StaticOrigin(const RglDicophone& d, const RglUnit& unit) const {
  int64_t size = 0;
  const uint8_t* data = dicophon_data(m_engine, SYC_STAD_EXEC, d.signal[unit.part], &size);
  if (data == nullptr) return 0;
  return static_cast<uint32_t>(SycStaticDataOffset(m_engine, SYC_STAD_EXEC, data) + unit.start);
}

bool RglDictionaries::ReadSignal(const RglDicophone& d, const RglUnit& unit, uint8_t* out) const {
  int64_t size = 0;
  const SycStad* signal = d.signal[unit.part];
  if (const uint8_t* data = dicophon_data(m_engine, SYC_STAD_EXEC, signal, &size)) {
    std::memcpy(out, data + unit.start, static_cast<size_t>(unit.length));
    return true;
  }
  return read_at(open_stream(m_engine, signal), unit.start, out, unit.length);
}
