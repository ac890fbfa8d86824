// Regulation of unit sequences (see syc_rgl.h): phonemes are buffered until
// the matcher's SYC_UAC_ID of the next unit arrives; then each phoneme is
// scaled over the second half of the unit that ends in it and the first
// half of the unit that begins in it, and each finished unit goes to tds
// as a SYC_UAC_FAC, with a SYC_UAC_REF first when tds must be told where
// its signal lies. Pauses are merged with the silence phonemes at the ends
// of a sequence; up to 100 ms of pause waits for the next sequence.
#include <algorithm>
#include <cstring>

#include "zezizo1/rgl/qfixed.h"
#include "zezizo1/rgl/rgl_prosody.h"
#include "zezizo1/rgl/rgl_scale.h"
#include "zezizo1/rgl/syc_rgl.h"

namespace {

// A phoneme reduced to one unvoiced segment of the given length.
void make_unvoiced(RglPhoneme* ph, int64_t samples) {
  ph->points = 2;
  ph->duration[0] = kvx::q::sat16(samples);
  ph->target[0] = 0;
  ph->target[1] = 0;
  ph->converted = 1;
}

bool has_prosody(const RglPhoneme& ph) { return ph.points > 0; }

}  // namespace

int32_t RglRegulator::silence_samples(int32_t ms) const {
  return rgl_silence_samples(ms, m_adjust.silence_factor, dict().rate);
}

void RglRegulator::put_silence(int32_t samples) {
  if (samples <= 0) return;
  SycItem sil = SycItemMake(SYC_SIL, rgl_silence_ms(samples, dict().rate));
  SycPut(m_task, &sil);
}

void RglRegulator::convert(RglPhoneme* ph) {
  rgl_phoneme_convert(ph, m_adjust.phoneme_factor, m_adjust.pitch, dict().rate);
}

void RglRegulator::prosody_convert(int n) {
  if (m_options.no_prosody) {
    for (int i = 0; i <= n; ++i) m_phonemes[i].points = 0;
    return;
  }
  for (int i = m_buffered; i < n; ++i) m_phonemes[i].points = 0;
  m_buffered = n;
  int i = 0;
  while (i < n && m_phonemes[i].converted) ++i;
  for (; i < n; ++i) convert(&m_phonemes[i]);
}

// ---------------------------------------------------------------------------
// SYC_PHO.

int RglRegulator::phoneme_in(SycItem* item) {
  if (!active()) {
    if (item->length != 0) SycKeep(m_task, item);
    SycPut(m_task, item);
    return 0;
  }
  if (m_buffered > MAX_PHON_UAC - 1) {
    SycMsgWhere(m_task, RGL_SOURCE_REGUL, __LINE__);
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Depassement de MAX_PHON_UAC. Traitement interrompu.\n");
    m_buffered = 0;
    m_uac.n = 0;
    SycRelease(m_task, item);
    return RGL_FIN_LOST;
  }
  if (item->length != 0) SycKeep(m_task, item);
  if (m_buffered >= m_uac.n) {
    if (m_uac.n > 0) {
      SycMsg(m_engine, SYC_LVL_ATTENTION, "commande prosodique surnumeraire ignoree: %s\n",
             item_to_text(m_engine, *item, 1, 1));
      SycRelease(m_task, item);
      return uac_step(item);
    }
    m_buffered = 0;
  }
  RglPhoneme* ph = &m_phonemes[m_buffered];
  const PhoRead read = rgl_phoneme_read(SycItemPayload(*item), SycItemSize(*item), ph);
  if (read == PhoRead::kMalformed) {
    SycMsgWhere(m_task, RGL_SOURCE_REGUL, __LINE__);
    SycMsg(m_engine, SYC_LVL_ATTENTION, "item mal forme ignore: %s\n", item_to_text(m_engine, *item, 1, 0));
    SycRelease(m_task, item);
    return 0;
  }
  if (read == PhoRead::kCut)
    SycMsg(m_engine, SYC_LVL_ATTENTION, "nombre de segments trop grand dans: %s\n - Augmentez MAX_SEGMENT dans appl\n",
           item_to_text(m_engine, *item, 1, 1));
  ++m_buffered;
  SycRelease(m_task, item);
  return 0;
}

// ---------------------------------------------------------------------------
// Pauses at the ends of a sequence.

// Phoneme 0 of a sequence that follows a pause: without prosody of its own
// it absorbs up to the first half of its unit, the rest is written.
void RglRegulator::merge_leading_pause(RglPhoneme* ph) {
  const int32_t pending = m_pending_silence;
  m_pending_silence = 0;
  if (has_prosody(*ph) || m_options.no_prosody) {
    put_silence(pending);
    return;
  }
  const int64_t h = int64_t{m_right->marks[m_right->middle]} - m_right->marks[0];
  if (pending > h) {
    put_silence(kvx::q::sat32(pending - h));
  } else if (pending >= 1 && pending < h) {
    make_unvoiced(ph, pending);
  }
}

// The last phoneme before a pause of ms milliseconds: without prosody of
// its own it takes its share of the pause; the rest waits.
void RglRegulator::take_trailing_pause(RglPhoneme* ph, int32_t ms) {
  const int32_t v = silence_samples(ms);
  if (has_prosody(*ph) || m_options.no_prosody) {
    m_pending_silence = v;
    return;
  }
  const int64_t h = int64_t{m_left->marks[m_left->count - 1]} - m_left->marks[m_left->middle];
  const int64_t t = dict().samples_10ms;
  if (h < v - t) {
    m_pending_silence = kvx::q::sat32(v - h);
    return;
  }
  const int64_t keep = t * v / (h + t);
  m_pending_silence = kvx::q::sat32(keep);
  make_unvoiced(ph, std::max<int64_t>(1, v - keep));
}

void RglRegulator::cap_pending() {
  const int32_t cap = dict().samples_100ms;
  if (m_pending_silence > cap) {
    put_silence(m_pending_silence - cap);
    m_pending_silence = cap;
  }
}

// ---------------------------------------------------------------------------
// The sequence step.

// A unit that cannot be had is reported and left empty; the sequence goes
// on without it.
void RglRegulator::resolve(const UacId& uac, int k, RglUnit* unit) {
  m_dicts->Resolve(dict(), uac, k, m_voices->current(), unit);
}

int RglRegulator::uac_step(SycItem* item) {
  if (item->length > 0) SycKeep(m_task, item);
  if (!active()) return 0;
  const bool is_uac = item->kind == SYC_UAC_ID;
  UacId incoming{};
  if (is_uac) uac_id_read(SycItemPayload(*item), SycItemSize(*item), &incoming);

  int n = m_uac.n;
  int first = 0;
  if (n < 1) {
    if (is_uac) {
      // A sequence that starts after a pause, a voice change or a flush:
      // its first phoneme is finished here, converted first.
      n = 1;
      rgl_unit_empty(m_left);
      if (m_buffered > 0 && !m_phonemes[0].converted) {
        if (m_options.no_prosody) {
          m_phonemes[0].points = 0;
        } else {
          convert(&m_phonemes[0]);
        }
      }
    } else {
      first = n;  // nothing to process
    }
  } else {
    prosody_convert(n);
    first = 1;  // phoneme 0 was finished with the previous sequence
  }

  int result = 0;
  bool ran = false;
  for (int i = first; i < n; ++i) {
    ran = true;
    if (i < n - 1) {
      resolve(m_uac, i, m_right);
    } else if (is_uac) {
      resolve(incoming, 0, m_right);
    } else {
      rgl_unit_empty(m_right);
    }
    RglPhoneme* ph = &m_phonemes[i];
    if (i == 0) merge_leading_pause(ph);
    if (i == n - 1 && item->kind == SYC_SIL) take_trailing_pause(ph, SycItemValue(*item));
    rgl_unit_scale(ph, m_left, m_right);
    if (rgl_unit_real(*m_left) && !(i == 0 && rgl_unit_real(*m_right))) {
      const int position = !rgl_unit_real(*m_right) ? UAC_POS_LAST_OF_STRETCH
                           : i == n - 1            ? UAC_POS_LAST_OF_SEQUENCE
                                                   : UAC_POS_INNER;
      if ((result = put_unit(*m_left, position)) != 0) break;
    }
    std::swap(m_left, m_right);
  }
  flush_held();

  if (result == 0) {
    switch (item->kind) {
      case SYC_UAC_ID: {
        bool accepted = false;
        if (incoming.n > phoneme_limit()) {
          // More phonemes than the table holds: refused before any record
          // is touched.
          SycMsg(m_engine, SYC_LVL_ATTENTION, "reception d'uac_id de longueur incorrecte (%d)\n", incoming.n);
        } else if (m_buffered > 0) {
          m_uac = incoming;
          m_phonemes[0] = m_phonemes[m_buffered - 1];
          accepted = true;
        } else {
          SycMsg(m_engine, SYC_LVL_ATTENTION, "SYC_UAC_ID sans SYC_PHO initial, ignore: %s\n",
                 item_to_text(m_engine, *item, 1, 1));
        }
        SycRelease(m_task, item);
        *item = SycItem{SYC_NOP, 0, 0};
        if (accepted) {
          m_buffered = 1;
          return 0;
        }
        m_pending_silence = 0;
        break;
      }
      case SYC_SIL:
        if (!ran) m_pending_silence = kvx::q::sat32(int64_t{m_pending_silence} + silence_samples(SycItemValue(*item)));
        *item = SycItem{SYC_NOP, 0, 0};
        cap_pending();
        break;
      case SYC_VOX:
      case SYC_SGM:
        cap_pending();
        break;
      case SYC_FLUSH:
      case SYC_NIP:
      case SYC_FIN:
        put_silence(m_pending_silence);
        m_pending_silence = 0;
        break;
      default:  // the extra phoneme of a sequence
        m_pending_silence = 0;
        break;
    }
  }
  m_uac.n = 0;
  m_buffered = 0;
  return result;
}

// ---------------------------------------------------------------------------
// Items for tds.

int RglRegulator::put_ref(int16_t kind) {
  SycItem ref{SYC_UAC_REF, static_cast<int16_t>(UAC_REF_HEADER), 0};
  if (SycTake(m_task, &ref) < 0) {
    SycMsg(m_engine, SYC_LVL_PERTE, "manque de memoire pour donnees d'item\n");
    return RGL_FIN_LOST;
  }
  uac_ref_write_header(kind, static_cast<int16_t>(dict().coding), dict().rate, SycItemPayload(ref));
  SycPut(m_task, &ref);
  return 0;
}

int RglRegulator::put_ref_inline(const RglUnit& unit) {
  SycItem ref{SYC_UAC_REF, static_cast<int16_t>(UAC_REF_HEADER + unit.length), 0};
  if (SycTake(m_task, &ref) < 0) {
    SycMsg(m_engine, SYC_LVL_PERTE, "manque de memoire pour donnees d'item\n");
    return RGL_FIN_LOST;
  }
  uint8_t* payload = SycItemPayload(ref);
  uac_ref_write_header(UAC_REF_INLINE, static_cast<int16_t>(dict().coding), dict().rate, payload);
  if (!m_dicts->ReadSignal(dict(), unit, payload + UAC_REF_HEADER)) {
    SycMsgWhere(m_task, RGL_SOURCE_REGUL, __LINE__);
    SycMsg(m_engine, SYC_LVL_PERTE, "lecture du signal de parole impossible\n");
    SycRelease(m_task, &ref);
    return RGL_FIN_LOST;
  }
  SycPut(m_task, &ref);
  return 0;
}

int RglRegulator::put_unit(const RglUnit& unit, int position) {
  const int source = m_dicts->SourceOf(dict(), unit.part);
  int status = 0;
  if (source == UAC_SOURCE_INLINE) {
    status = put_ref_inline(unit);
    m_ref_pending = true;
  } else if (m_ref_pending) {
    status = put_ref(source == UAC_SOURCE_STATIC ? UAC_REF_OFFSET : UAC_REF_PART);
    m_ref_pending = false;
  }
  if (status != 0) return status;

  SycItem fac{SYC_UAC_FAC, static_cast<int16_t>(uac_fac_size(unit.count)), 0};
  if (SycTake(m_task, &fac) < 0) {
    SycMsg(m_engine, SYC_LVL_PERTE, "manque de memoire pour donnees item\n");
    return RGL_FIN_LOST;
  }
  const uint32_t origin = source == UAC_SOURCE_STATIC  ? m_dicts->StaticOrigin(dict(), unit)
                          : source == UAC_SOURCE_INLINE ? 0
                                                        : static_cast<uint32_t>(unit.start);
  const UacFacHeader header{origin, static_cast<int8_t>(source), static_cast<uint8_t>(position),
                            static_cast<int16_t>(unit.count), unit.compressed_start, unit.lead};
  uac_fac_write(header, {unit.duration, unit.pitch, unit.marks, unit.voiced}, SycItemPayload(fac));
  SycPut(m_task, &fac);
  return 0;
}
