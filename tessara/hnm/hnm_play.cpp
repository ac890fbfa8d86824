// Playback of unit requests (see syc_hnm.h): phoneme intake, the prosody
// of a request, and the flush that synthesises (or packs) the phonemes of
// the pending request and turns pauses into SYC_SIL items.
#include <algorithm>
#include <cstring>
#include <new>

#include "base/byteio.h"
#include "global/appl/vox.h"
#include "global/syc/sycitemtext.h"
#include "tessara/hnm/syc_hnm.h"

// A macro, so that __LINE__ is the line of the report; it needs m_task and therefore works only
// inside members.
#define HNM_WHERE() SycMsgWhere(m_task, HNM_SOURCE, __LINE__)

namespace {

constexpr int kMinSilence = 10;  // ms of pause that stay pending after a stretched pause phoneme

// A record of one segment of ms milliseconds that keeps the unit's F0.
void one_segment(HnmProsodyRecord* record, int ms, int rate) {
  // count is the number of F0 points, one more than the number of durations.
  record->count = 2;
  record->durations[0] = std::max(1, static_cast<int>(int64_t{ms} * rate / 1000));
  record->f0[0] = record->f0[1] = -1;
  // Marked as scaled because ms is already the final length; prepare_prosody would otherwise apply
  // the phoneme factor to it.
  record->scaled = true;
}

int request_bytes(int kind) { return kind == SYC_UAC_ID2 ? HNM_UAC_ID2_BYTES : HNM_UAC_ID_BYTES; }

}  // namespace

// The records keep their old contents. take_phoneme resets each one before filling it, and
// prepare_prosody empties those beyond m_received.
void HnmModule::clear_request() {
  m_request_n = 0;
  m_received = 0;
}

// The size test guarantees that the later copies of request_bytes(kind) bytes into an HnmRequest
// stay inside the payload.
bool HnmModule::is_request(const SycItem& item) const {
  return item.kind == m_expected && (item.kind == SYC_UAC_ID || item.kind == SYC_UAC_ID2) && item.length != 0 &&
         item.value != 0 && SycItemSize(item) >= request_bytes(item.kind);
}

// The item is consumed on every path: passed on when no voice is active, released otherwise.
int HnmModule::take_phoneme(SycItem item) {
  if (!m_voices->active()) {
    SycPut(m_task, &item);
    return 0;
  }
  if (m_received > HNM_MAX_PHONEMES - 1) {
    HNM_WHERE();
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Depassement de MAX_PHON_UAC. Traitement interrompu.\n");
    clear_request();
    SycRelease(m_task, &item);
    return HNM_FIN;
  }
  // The pending request already has all its phonemes. The extra one acts as a plain trigger: flush
  // plays the request and clears it, and the prosody of the extra phoneme is dropped.
  if (m_request_n > 0 && m_received >= m_request_n) {
    HNM_WHERE();
    SycMsg(m_engine, SYC_LVL_ATTENTION, "commande prosodique surnumeraire ignoree : %s\n",
           item_to_text(m_engine, item, 1, 1));
    const int status = flush(item);
    SycRelease(m_task, &item);
    return status;
  }
  // Without a pending request each new phoneme overwrites the one before, so the latest is the one
  // that opens the next request.
  if (m_request_n == 0) m_received = 0;
  HnmProsodyRecord& r = m_records[static_cast<size_t>(m_received++)];
  r = HnmProsodyRecord{};
  const uint8_t* p = item.length != 0 && item.value != 0 ? SycItemPayload(item) : nullptr;
  const int size = p != nullptr ? SycItemSize(item) : 0;
  if (size >= SYC_PHO_HEADER_SIZE) {
    // The announced number of points is held to what the payload really contains, and a negative
    // one to 0.
    int points = std::clamp<int>(kvx::load_native<int16_t>(p), 0, (size - SYC_PHO_HEADER_SIZE) / SYC_PHO_POINT_SIZE);
    if (points > HNM_MAX_SEGMENTS) {
      HNM_WHERE();
      SycMsg(m_engine, SYC_LVL_ATTENTION,
             "nombre de segments trop grand dans : %s\n - Augmentez MAX_SEGMENT dans appl.h\n",
             item_to_text(m_engine, item, 1, 1));
      points = HNM_MAX_SEGMENTS;
    }
    r.phone[0] = static_cast<char>(p[2]);
    r.phone[1] = static_cast<char>(p[3]);
    int32_t f0 = kvx::load_native<int16_t>(p + 4);
    // The header gives the starting F0 and each point adds a signed change: 100 followed by +5 and
    // -3 gives 100, 105, 102.
    r.f0[0] = f0;
    for (int i = 0; i < points; ++i) {
      const uint8_t* point = p + SYC_PHO_HEADER_SIZE + SYC_PHO_POINT_SIZE * i;
      r.durations[i] = static_cast<int32_t>(int64_t{point[0]} * m_rate / 1000);
      f0 += static_cast<int8_t>(point[1]);
      r.f0[i + 1] = f0;
    }
    // A count of 0 means no prosody was given, and play_phoneme then uses the natural length of
    // the units.
    r.count = points > 0 ? points + 1 : 0;
  }
  SycRelease(m_task, &item);
  return 0;
}

// Brings the first count records from the values received to those the synthesis uses. The scaled
// flag makes this happen once per record, which matters because the last record of one request
// becomes record 0 of the next.
void HnmModule::prepare_prosody(int count) {
  const HnmPitchMap& pitch = m_prosody.pitch();
  for (int i = 0; i < count; ++i) {
    HnmProsodyRecord& r = m_records[static_cast<size_t>(i)];
    // Records for which no phoneme arrived may hold values of an earlier request, so they are
    // emptied as in natural mode.
    if (m_values.natural || i >= m_received) {
      r.count = 0;
      continue;
    }
    if (r.scaled || r.count == 0) continue;
    for (int j = 0; j < r.count - 1; ++j)
      r.durations[j] = std::max(1, static_cast<int32_t>(r.durations[j] * m_prosody.phoneme_factor()));
    for (int j = 0; j < r.count; ++j) {
      if (r.f0[j] > 0) {
        // The clamp comes before the cast, since converting a double outside the integer's range
        // is undefined. A positive F0 stays at least 1 and cannot turn into the 0 or -1 that are
        // handled apart.
        r.f0[j] = std::max(1, static_cast<int32_t>(std::clamp(pitch.map(r.f0[j]), -1e9, 1e9)));
      } else if (r.f0[j] < 0) {
        r.f0[j] = -1;
      }
    }
    r.scaled = true;
  }
}

// A failed read is reported but does not stop playback: the unit is left empty and the phoneme
// goes on without that half.
void HnmModule::fetch(const HnmRequest& request, int k, HnmUnit* unit) {
  *unit = HnmUnit{};
  std::string message;
  const int status = request.kind == SYC_UAC_ID2 ? hnm_read_unit2(m_files, request, k, unit, &message)
                                                 : hnm_read_unit(m_files, request, k, unit, &message);
  if (status == 0) return;
  *unit = HnmUnit{};
  HNM_WHERE();
  SycMsg(m_engine, SYC_LVL_ATTENTION, "%s", message.c_str());
}

int HnmModule::emit_silence(int ms) {
  SycItem silence = SycItemMake(SYC_SIL, ms);
  SycPut(m_task, &silence);
  return reset_state();
}

// An item's length is a 16-bit count of bytes, so HNM_SIG_MAX_SAMPLES must not exceed 16383. If a
// block cannot be obtained, the blocks before it have already been sent.
int HnmModule::emit_samples(const int16_t* samples, int count) {
  for (int at = 0; at < count; at += HNM_SIG_MAX_SAMPLES) {
    const int n = std::min(HNM_SIG_MAX_SAMPLES, count - at);
    SycItem sig{SYC_SIG, static_cast<int16_t>(2 * n), 0};
    if (SycTake(m_task, &sig) < 0 || sig.value == 0) {
      HNM_WHERE();
      SycMsg(m_engine, SYC_LVL_PERTE, "SycTake() pour sortie de signal impossible.\n");
      SycMsg(m_engine, SYC_LVL_PERTE, "Probleme flush signal.\n");
      return HNM_FIN;
    }
    std::memcpy(SycItemPayload(sig), samples + at, static_cast<size_t>(2 * n));
    SycPut(m_task, &sig);
  }
  return 0;
}

// Only the first and last F0 points go into the packets; the points between them have no place in
// the packet header.
int HnmModule::emit_packets(const HnmPhonemeFrames& frames, const HnmProsodyRecord& record, int samples) {
  std::vector<std::vector<uint8_t>> packets;
  try {
    const bool prosody = record.count > 1;
    packets = hnm_make_packets(frames.halves[0], frames.halves[1], prosody, samples, m_rate,
                               prosody ? record.f0[0] : -1, prosody ? record.f0[record.count - 1] : -1);
  } catch (const std::bad_alloc&) {
    HNM_WHERE();
    SycMsg(m_engine, SYC_LVL_PERTE, "Allocation memoire impossible du paquet de vecteurs HNM.\n");
    return HNM_FIN;
  }
  for (const std::vector<uint8_t>& packet : packets) {
    SycItem sig{SYC_HNM_SIG, static_cast<int16_t>(std::min<size_t>(packet.size(), INT16_MAX)), 0};
    // The size is tested first, so no block is requested with a length that was cut to fit the
    // item.
    if (packet.size() > INT16_MAX || SycTake(m_task, &sig) < 0 || sig.value == 0) {
      HNM_WHERE();
      SycMsg(m_engine, SYC_LVL_PERTE, "SycTake() pour sortie de signal code HNM impossible.\n");
      SycMsg(m_engine, SYC_LVL_PERTE, "Probleme flush signal code HNM.\n");
      return HNM_FIN;
    }
    std::memcpy(SycItemPayload(sig), packet.data(), packet.size());
    SycPut(m_task, &sig);
  }
  return 0;
}

// Phoneme i joins the second half of unit i - 1, kept in m_previous, to the first half of unit i.
// Phonemes must therefore be played in order.
int HnmModule::play_phoneme(int i, const SycItem& trigger, bool last) {
  HnmUnit current;
  if (!last) {
    fetch(m_request, i, &current);
  } else if (is_request(trigger)) {
    // The last phoneme of a request ends on the first unit of the following one, read here before
    // that request is stored. With another trigger current stays empty and the phoneme has just
    // its first half.
    HnmRequest next;
    next.kind = trigger.kind;
    std::memcpy(next.bytes, SycItemPayload(trigger), static_cast<size_t>(request_bytes(trigger.kind)));
    fetch(next, 0, &current);
  }
  HnmProsodyRecord& record = m_records[static_cast<size_t>(i)];
  int status = 0;
  if (i == 0) {
    if (record.count > 0) {
      if (m_pending_silence > 0) status = emit_silence(m_pending_silence);
    } else {
      // Without given prosody the unit's own first half counts as part of the pause. For 100 ms
      // pending and a natural 40 ms, 60 ms are sent; for 30 ms pending, nothing is sent and the
      // phoneme is shortened to 30 ms.
      const int natural = current.empty() ? 0 : natural_ms(current.first_frames(), current.factor1);
      if (natural < m_pending_silence) status = emit_silence(m_pending_silence - natural);
      if (m_pending_silence > 0 && m_pending_silence < natural) one_segment(&record, m_pending_silence, m_rate);
    }
    // Cleared before the status test, so a pause is not sent a second time after a failure.
    m_pending_silence = 0;
    if (status != 0) return status;
  }
  if (last && trigger.kind == SYC_SIL) {
    const int w = std::max(0, static_cast<int>(SycItemValue(trigger) * m_prosody.silence_factor()));
    if (record.count > 0) {
      m_pending_silence = w;
    } else {
      const int end = m_previous.empty() ? 0 : natural_ms(m_previous.second_frames(), m_previous.factor2);
      // The unit's second half takes its share of the pause. With end = 50 ms, w = 200 leaves 150
      // ms pending, while w = 55 leaves 10 ms pending and makes the phoneme 45 ms long. Below w =
      // 20 both parts are 10 ms.
      if (end < w - kMinSilence) {
        m_pending_silence = w - end;
      } else {
        m_pending_silence = kMinSilence;
        one_segment(&record, w < 2 * kMinSilence ? kMinSilence : w - kMinSilence, m_rate);
      }
    }
  }

  const bool coded = m_values.coding == SYC_VOX_SIGNAL_HNM;
  HnmPhonemeFrames frames;
  std::string message;
  if (hnm_read_frames(m_files, m_previous, current, !coded, &frames, &message) != 0) {
    HNM_WHERE();
    SycMsg(m_engine, SYC_LVL_ATTENTION, "%s", message.c_str());
    return HNM_FIN;
  }
  // This must follow the pause computation and hnm_read_frames, which still need the preceding
  // unit.
  m_previous = current;
  if (frames.count < 1) {
    HNM_WHERE();
    SycMsg(m_engine, SYC_LVL_PERTE, "Nombre de trames HNM = %d\n", frames.count);
    return HNM_FIN;
  }
  int64_t samples = 0;
  if (record.count > 1) {
    for (int j = 0; j < record.count - 1; ++j) samples += std::max(0, record.durations[j]);
  } else {
    // A step is 5 ms, or m_rate / 200 samples: 10 steps at 16000 Hz are 800 samples, and 1200 with
    // a phoneme factor of 1.5.
    const int64_t steps = int64_t{frames.halves[0].frames} * frames.halves[0].factor +
                          int64_t{frames.halves[1].frames} * frames.halves[1].factor;
    samples = static_cast<int64_t>(static_cast<double>(steps * m_rate / 200) * m_prosody.phoneme_factor());
  }
  // The cap makes the casts to int valid and bounds the signal buffer to 32 MB.
  samples = std::min<int64_t>(samples, 1 << 24);
  if (coded) return emit_packets(frames, record, static_cast<int>(samples));

  std::vector<int16_t> signal;
  try {
    signal.resize(static_cast<size_t>(samples));
  } catch (const std::bad_alloc&) {
    HNM_WHERE();
    SycMsg(m_engine, SYC_LVL_PERTE, "Allocation memoire impossible du signal.\n");
    return HNM_FIN;
  }
  const HnmSynthFactors factors{m_prosody.pitch().upper_slope, m_prosody.energy_factor()};
  // m_state is handed from one phoneme to the next, so the calls must follow the order of the
  // speech.
  const int written = hnm_synth_unit(signal.data(), frames.frames.data(), frames.count, frames.join, record,
                                     static_cast<int>(samples), factors, m_has_control ? &m_control : nullptr, &m_state);
  if (written <= 0) {
    HNM_WHERE();
    SycMsg(m_engine, SYC_LVL_ATTENTION, "Pas de signal synthetise.\n");
    return 0;
  }
  return emit_samples(signal.data(), written);
}

// Plays what the trigger completes, then treats the trigger by kind. Past the voice test, requests
// and SYC_SIL items are released here; every other kind stays with the caller, as take_phoneme
// relies on.
int HnmModule::flush(SycItem trigger) {
  if (!m_voices->active()) return 0;
  pass_queued();
  const bool request = is_request(trigger);
  int n = m_request_n;
  // Phoneme 0 of a pending request was already played when that request arrived, as the last
  // phoneme of the one before or through the branch below. A request of 3 phonemes thus plays 1
  // and 2 here.
  int start = 1;
  if (n > 0) {
    prepare_prosody(n);
  } else if (request) {
    // The first phoneme of a run of units: its record is scaled like those
    // of a pending request.
    n = m_received > 0 ? 1 : 0;  // without a phoneme there is nothing to lay the unit's first half on
    start = 0;
    // The run starts here, so there is no earlier unit whose second half could be joined.
    m_previous = HnmUnit{};
    if (n > 0) {
      m_records[0] = m_records[static_cast<size_t>(m_received - 1)];
      m_received = 1;
      prepare_prosody(1);
    }
  } else {
    n = 0;
  }
  int status = 0;
  bool synthesised = false;
  for (int i = start; i < n && status == 0; ++i) {
    status = play_phoneme(i, trigger, i == n - 1);
    synthesised = true;
  }

  // Part of the pause is held back so that the next phoneme 0 can still absorb it in its unit's
  // natural length; the excess is sent now. An earlier error status is kept over a later one.
  auto keep_boundary_pause = [&]() {
    if (m_pending_silence > HNM_SILENCE_KEPT) {
      const int first = emit_silence(m_pending_silence - HNM_SILENCE_KEPT);
      if (status == 0) status = first;
      m_pending_silence = HNM_SILENCE_KEPT;
    }
    clear_request();
  };
  if (request) {
    HnmRequest stored;
    stored.kind = trigger.kind;
    std::memcpy(stored.bytes, SycItemPayload(trigger), static_cast<size_t>(request_bytes(trigger.kind)));
    const int phonemes = stored.phonemes();
    const char* name = trigger.kind == SYC_UAC_ID ? "SYC_UAC_ID" : "SYC_UAC_ID2";
    if (m_received == 0) {
      HNM_WHERE();
      SycMsg(m_engine, SYC_LVL_ATTENTION, "%s sans SYC_PHO initial, ignore : %s\n", name,
             item_to_text(m_engine, trigger, 1, 1));
      clear_request();
      m_pending_silence = 0;
    } else if (phonemes < 2 || phonemes > HNM_MAX_PHONEMES) {
      HNM_WHERE();
      SycMsg(m_engine, SYC_LVL_ATTENTION, "reception d'uac de longueur incorrecte (%d)\n", phonemes);
      clear_request();
      m_pending_silence = 0;
    } else {
      m_request = stored;
      m_request_n = phonemes;
      // The phoneme just played at the junction becomes record 0 of the new request, so the next
      // one received is phoneme 1.
      m_records[0] = m_records[static_cast<size_t>(m_received - 1)];
      m_received = 1;
    }
    SycRelease(m_task, &trigger);
  } else if (trigger.kind == SYC_FLUSH || trigger.kind == SYC_NIP || trigger.kind == SYC_FIN) {
    // Nothing follows that could absorb the pause, so all of it is sent.
    if (m_pending_silence > 0) {
      const int emitted = emit_silence(m_pending_silence);
      if (status == 0) status = emitted;
    }
    clear_request();
    m_pending_silence = 0;
  } else if (trigger.kind == SYC_SIL) {
    // When a phoneme was played, play_phoneme has already put this pause into m_pending_silence;
    // adding it again would double it.
    if (!synthesised)
      m_pending_silence += std::max(0, static_cast<int>(SycItemValue(trigger) * m_prosody.silence_factor()));
    SycRelease(m_task, &trigger);
    keep_boundary_pause();
  } else if (trigger.kind == SYC_VOX || trigger.kind == SYC_SGM) {
    keep_boundary_pause();
  } else {
    // Any other trigger drops the pending pause without sending it.
    clear_request();
    m_pending_silence = 0;
  }
  return status;
}
