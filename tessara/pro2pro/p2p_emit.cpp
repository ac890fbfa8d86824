// Emitting a chunk: phonemes with their syllables and words, pause runs
// with their silence and punctuation layers.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "tessara/pro2pro/p2p_chunk.h"
#include "global/lib_ucs/yyy_cell/yyy_cell.h"
#include "tessara/pro2pro/p2p_helper.h"

namespace {

// Writes one chunk from the work list to the task's output. emit_chunk() walks m_work: word
// helpers queue in m_helpers until a phoneme needs one, phonemes gather in m_pending until their
// syllable is complete, and pause runs are taken whole by emit_pause_run(), which returns the
// index to go on from. The transcription set by word_record() and advanced by align() decides when
// a word ends. Whatever is emitted, moved or released leaves a SYC_NOP in its slot, which keeps
// release_work() from giving it back twice.
constexpr int kSyllableBreakUnit = SYC_SGM_SLB;
constexpr int kRecordText = 1000;  // bytes of text a layer record carries
constexpr int kTextItemExtra = 22;
constexpr int kWordItemExtra = 20;
constexpr uint8_t kLayerBreaksA = ML_A_SIL_BEGIN | ML_A_SIL_END | ML_A_PUNCT_BEGIN | ML_A_PUNCT_END | ML_A_EOS_BEGIN;
constexpr uint8_t kLayerBeginsA = ML_A_SIL_BEGIN | ML_A_PUNCT_BEGIN | ML_A_EOS_BEGIN;

struct Layer {
  uint8_t a = 0;
  uint8_t b = 0;
};

Layer layer_of(const SycItem& item) {
  const int size = SycItemSize(item);
  const uint8_t* p = SycItemPayload(item);
  // The flags are bytes 10 and 11 of the payload, so a shorter one is treated as having no flags
  // at all.
  if (item.kind != SYC_MULTI_LAYER || p == nullptr || size < 12) return {};
  return Layer{p[10], p[11]};
}

// The kind of layer a begin record opens: 0 silence, 1 punctuation, 2 end
// of sentence.
int layer_kind(const Layer& begin) {
  if (begin.a & ML_A_SIL_BEGIN) return 0;
  if (begin.a & ML_A_PUNCT_BEGIN) return 1;
  // Reached for an end-of-sentence begin, since the caller has already tested for one of the three
  // begin flags.
  return 2;
}

// The end record that closes a begin record of that kind.
bool closes(int kind, const Layer& l) {
  if (kind == 0) return (l.a & ML_A_SIL_END) != 0;
  if (kind == 1) return (l.a & ML_A_PUNCT_END) != 0;
  // The end-of-sentence end is the one closing flag kept in the second flag byte, which is why
  // emit_chunk() tests that byte separately.
  return (l.b & ML_B_EOS_END) != 0;
}

// One half of a point's value: the upper (rounded up) and the lower
// (rounded down) halves add up to the value.
template <typename T>
T lower_half(T v) {
  // The shift rounds towards minus infinity, unlike a division by 2: 7 gives 3 and leaves 4 for
  // the upper half, -3 gives -2 and leaves -1.
  return static_cast<T>(v >> 1);
}

}  // namespace

void P2pChunker::put(SycItem item) {
  // Builders that got no payload return an empty item, so their result can be passed on without a
  // test.
  if (item.kind == SYC_NULL) return;
  // A chunk may write more items than the output ring's slots hold: the
  // ring keeps the rest and holds the task until the next task read them.
  SycPut(m_task, &item);
}

void P2pChunker::emit_text_record(uint8_t flags_a, uint8_t flags_b, const char* text) {
  // m_record is one buffer shared by the record builders of this class; clearing it keeps text and
  // flags of the previous record out of this one.
  std::memset(&m_record, 0, sizeof m_record);
  m_record.flags_a = flags_a;
  m_record.flags_b = flags_b;
  const size_t n = strnlen(text, kRecordText);
  // The text starts at byte 1 and byte 0 stays NUL. Longer text is cut at 1000 bytes, so the item
  // length is at most 1022.
  std::memcpy(m_record.data + 1, text, n);
  put(SycItemWithPayload(SYC_MULTI_LAYER, static_cast<int16_t>(n + kTextItemExtra), &m_record));
}

void P2pChunker::emit_syllable_end(int stress) {
  std::memset(&m_record, 0, sizeof m_record);
  m_record.flags_b = ML_B_SYLL_END;
  // The mask keeps 0 to 3, the range that p2p_xsc_advance() gives: 0 for no mark and 1 to 3 for
  // the three stress marks.
  m_record.stress = static_cast<uint8_t>(stress & 3);
  put(SycItemWithPayload(SYC_MULTI_LAYER, kTextItemExtra, &m_record));
}

void P2pChunker::emit_pause_phoneme(const PhoBlock& record) {
  put(SycItemWithPayload(SYC_PHO, SYC_PHO_HEADER_SIZE, record.get()));
}

void P2pChunker::init_pause_phones(const DicophonPhones* standard) {
  m_pause_a = pho_copy(PhoView{});
  m_pause_b = pho_copy(PhoView{});
  m_pause_a_point = pho_copy(PhoView{});
  if (!m_pause_a || !m_pause_b || !m_pause_a_point) return;
  const char* a = "##";
  const char* b = "##";
  m_phone_b = -1;
  for (int i = 0; standard != nullptr && i < standard->count && i < DICOPHON_MAX_PHONES; ++i) {
    // A label of class 9 is taken while the present one still starts with '#', so the first label
    // with another first letter stays. For class 10 the first phone found is kept.
    if (standard->phone_class[i] == 9 && a[0] == '#') a = standard->labels[i];
    if (standard->phone_class[i] == 10 && m_phone_b < 0) {
      b = standard->labels[i];
      // Stays -1 when the table has no phone of class 10; emit_pause_run() then closes its runs
      // with phone A.
      m_phone_b = i;
    }
  }
  for (PhoBlock* block : {&m_pause_a, &m_pause_b, &m_pause_a_point}) {
    PhoView v = pho_view(*block);
    v.set_label(block == &m_pause_b ? b : a);
    v.set_count(block == &m_pause_a_point ? 1 : 0);
  }
  m_phone_a_name[0] = a[0];
  // The padding space of a one-letter label is cut off, because this name is written as the text
  // of a pause's syllable.
  m_phone_a_name[1] = a[1] == ' ' ? '\0' : a[1];
}

// ---------------------------------------------------------------------------
// Syllables.

void P2pChunker::add_pending(SycItem item) {
  // An item that could not be built is left out here, so emit_phoneme() need not test what it
  // adds.
  if (item.kind == SYC_NULL) return;
  // A syllable longer than the pending list sends its items out early.
  if (m_pending.size() >= static_cast<size_t>(P2P_PENDING_CAPACITY)) {
    for (SycItem& p : m_pending) put(p);
    m_pending.clear();
  }
  m_pending.push_back(item);
}

// An item passed on among the phonemes: behind those of the syllable being
// built, so that it keeps its place.
void P2pChunker::pass_in_place(SycItem item) {
  if (m_pending.empty()) {
    put(item);
  } else {
    add_pending(item);
  }
}

void P2pChunker::close_syllable() {
  // With nothing gathered no records are written, so callers may close a syllable without knowing
  // whether one is open.
  if (m_pending.empty() && m_syllable.empty()) return;
  // In a command group the syllable records come from emit_range() and emit_pause_run(); the
  // pending items still go out here.
  const bool layers = m_voice.multi_layer && !m_command_group;
  // The begin record carries the syllable's text, which is complete only now. This is why the
  // phonemes had to wait in m_pending.
  if (layers) emit_text_record(0, ML_B_SYLL_BEGIN, m_syllable.c_str());
  for (SycItem& p : m_pending) put(p);
  if (layers) emit_syllable_end(m_stress);
  m_syllable.clear();
  m_pending.clear();
  m_stress = 0;
}

void P2pChunker::align(const char* letters) {
  if (!m_xsc_set) return;
  std::string copy;
  // The stress found goes into m_stress and stays there until close_syllable() writes it into the
  // end record.
  m_xsc_pos = p2p_xsc_advance(m_xsc, m_xsc_pos, letters, &copy, &m_stress);
  // Keeps the syllable text below 1024 bytes: with 1020 bytes present, 3 more are taken. The
  // position in the transcription advances in full all the same.
  const size_t room = static_cast<size_t>(P2P_TEXT_BYTES - 1) - std::min(m_syllable.size(), size_t{P2P_TEXT_BYTES - 1});
  m_syllable += copy.substr(0, room);
}

// m_xsc_set tells a word with an empty transcription, which is used up after its first phoneme,
// from having no word at all.
bool P2pChunker::transcription_used_up() const { return m_xsc_set && m_xsc_pos >= m_xsc.size(); }

// ---------------------------------------------------------------------------
// Words.

void P2pChunker::open_word() {
  SycItem taken{};
  while (!m_helpers.empty()) {
    SycItem h = m_helpers.front();
    m_helpers.erase(m_helpers.begin());
    // Punctuation helpers are dropped as long as another helper follows them; the last one left is
    // taken whatever it is.
    if (P2pHelper(h).has(HLP_PUNCT) && !m_helpers.empty()) {
      SycRelease(m_task, &h);
      continue;
    }
    taken = h;
    break;
  }
  // When no word is found m_word_due stays true, so the next phoneme tries again.
  if (taken.kind == SYC_NULL) return;
  const P2pHelper helper(taken);
  if (!helper.word()) {
    SycRelease(m_task, &taken);
    return;
  }
  // The chunk record has to precede the word record. The flag is also set without layers, so that
  // emit_chunk() takes the same path for both kinds of voice.
  if (!m_chunk_open) {
    m_chunk_open = true;
    if (m_voice.multi_layer) put(yyy_ml_chunk_begin(m_task, &m_record, helper.record().proso, 0));
  }
  word_record(taken);
  m_word_due = false;
}

void P2pChunker::word_record(SycItem item) {
  const P2pHelper helper(item);
  std::memset(&m_record, 0, sizeof m_record);
  // Text starts at byte 1, so an offset left at 0 points to the NUL at byte 0 and reads as an
  // empty text. With word "le" and transcription "l@" the offsets are 1 and 4, and 7 bytes are
  // used.
  size_t used = 1;
  uint16_t* offsets[] = {&m_record.word, &m_record.xsc, &m_record.tag, &m_record.comment};
  const int fields[] = {HLP_WORD, HLP_XSC, HLP_TAG, HLP_COMMENT};
  for (int f = 0; f < 4; ++f) {
    const char* s = helper.field(fields[f]);
    if (s == nullptr) continue;
    const size_t n = std::strlen(s);
    // A field that does not fit is left out whole, not cut; a shorter one after it may still find
    // room.
    if (used + n + 1 > static_cast<size_t>(P2P_TEXT_BYTES)) continue;
    *offsets[f] = static_cast<uint16_t>(used);
    std::memcpy(m_record.data + used, s, n);
    used += n + 1;
  }
  m_record.chunk = static_cast<int16_t>(helper.record().proso);
  m_record.ucase = helper.record().ucase;
  m_record.uctag = helper.record().uctag;
  m_word = helper.text(HLP_WORD);
  m_xsc = std::string(helper.text(HLP_XSC)).substr(0, P2P_TEXT_BYTES - 1);
  m_xsc_pos = 0;
  m_xsc_set = true;
  // The helper's fields lie in this payload, so it is released only after the last of them has
  // been copied.
  SycRelease(m_task, &item);
  if (m_voice.multi_layer)
    put(SycItemWithPayload(SYC_MULTI_LAYER, static_cast<int16_t>(used + kWordItemExtra), &m_record));
}

// ---------------------------------------------------------------------------
// Phonemes.

SycItem P2pChunker::make_pho_item(const P2pNode& node) {
  const PhoView& v = node.payload;
  const int points = v.points();
  // For layered voices a single point is written as two; phonemes with no point or with several
  // keep their number.
  const bool split = m_voice.multi_layer && points == 1;
  const int length = SYC_PHO_HEADER_SIZE + SYC_PHO_POINT_SIZE * (split ? 2 : points);
  SycItem item{SYC_PHO, static_cast<int16_t>(length), 0};
  // An empty item is returned for a phoneme without a header or when no payload can be had, and
  // add_pending() ignores it.
  if (!v.has_header() || SycTake(m_task, &item) < 0) return SycItem{};
  PhoView out{SycItemPayload(item), length};
  std::memcpy(out.data, v.data, static_cast<size_t>(SYC_PHO_HEADER_SIZE + SYC_PHO_POINT_SIZE * points));
  out.set_count(static_cast<int16_t>(split ? 2 : points));
  if (split) {
    // The values are read from the source before point 0 is overwritten. A position of 75 becomes
    // 38 and 37, so the sum is unchanged.
    const uint8_t d = v.position(0);
    const int8_t a = v.first_change(0);
    const int16_t b = v.second_change(0);
    out.set_position(1, lower_half(d));
    out.set_first_change(1, lower_half(a));
    out.set_second_change(1, lower_half(b));
    out.set_position(0, static_cast<uint8_t>(d - lower_half(d)));
    out.set_first_change(0, static_cast<int8_t>(a - lower_half(a)));
    out.set_second_change(0, static_cast<int16_t>(b - lower_half(b)));
  }
  return item;
}

void P2pChunker::emit_phoneme(P2pWork& w) {
  if (m_voice.multi_layer) {
    // The begin record is built from the item's own phoneme, while the phonemes that follow it
    // come from the nodes the rules have left.
    const PhoBlock own = pho_copy(PhoView{SycItemPayload(w.item), SycItemSize(w.item)});
    if (own) add_pending(yyy_ml_phono(m_task, &m_record, own.get(), 1));
  }
  // One phoneme can give several items or none: nodes with a negative phone are skipped.
  for (const P2pNode* n = w.node.get(); n != nullptr; n = n->next.get())
    if (n->phone >= 0) add_pending(make_pho_item(*n));
  if (m_voice.multi_layer) add_pending(yyy_ml_phono_end(m_task, &m_record, "", 1));
  // The nodes may still view this payload, so it is released only after their items have been
  // made.
  SycRelease(m_task, &w.item);
  w.item = SycItemMake(SYC_NOP, 0);
  w.node.reset();
}

// ---------------------------------------------------------------------------
// Pause runs.

size_t P2pChunker::emit_pause_run(size_t i) {
  // First gathers the run that starts at i, adding its length to m_last_pause, then writes one
  // pause phoneme for it with its layers. The sum is not reset here but by next_chunk(), so it
  // runs on over the chunk: a pause of 70 and a SYC_SIL of 30 add 100. The result is the index of
  // the first item not taken, and equals i when the first item does not belong to a pause.
  enum class Structure { none, helper, layer };
  Structure structure = Structure::none;
  LngHlpRecord punct{};
  bool eos = false;
  SycItem begin{};
  SycItem end{};
  bool marked = false;
  bool held = false;
  size_t j = i;
  for (; j < m_work.size(); ++j) {
    P2pWork& w = m_work[j];
    if (is_pause_work(w)) {
      for (const P2pNode* n = w.node.get(); n != nullptr; n = n->next.get())
        if (n->phone >= 0 && is_pause_phone(n->phone) && n->payload.points() > 0) m_last_pause += n->payload.position(0);
      marked = marked || (m_phone_b >= 0 && phone_of(w.item) == m_phone_b);
      held = true;
    } else if (w.item.kind == SYC_SIL) {
      m_last_pause += SycItemValue(w.item);
    } else if (structure == Structure::none && w.item.kind == SYC_YYY_HLP && P2pHelper(w.item).punctuation_only()) {
      const P2pHelper h(w.item);
      punct = h.record();
      eos = std::strcmp(h.text(HLP_EOS), "yes") == 0;
      structure = Structure::helper;
      held = true;
    } else if (structure == Structure::none && (layer_of(w.item).a & kLayerBeginsA) != 0) {
      const int kind = layer_kind(layer_of(w.item));
      begin = w.item;
      w.item = SycItemMake(SYC_NOP, 0);
      // The closing record may lie beyond the pause, so it is searched ahead and taken out of the
      // list; otherwise the main loop would meet it a second time.
      size_t k = std::max(j + 1, m_closers_from[kind]);
      while (k < m_work.size() && !closes(kind, layer_of(m_work[k].item))) ++k;
      if (k < m_work.size()) {
        end = m_work[k].item;
        m_work[k].item = SycItemMake(SYC_NOP, 0);
      }
      // When none was found this becomes the list's size, and later searches of the same kind in
      // this chunk end at once.
      m_closers_from[kind] = std::min(k + 1, m_work.size());
      structure = Structure::layer;
      held = true;
      // Skips the release below, because the begin record now belongs to `begin`.
      continue;
    } else {
      break;
    }
    SycRelease(m_task, &w.item);
    w.item = SycItemMake(SYC_NOP, 0);
    w.node.reset();
  }

  const bool layers = m_voice.multi_layer;
  // close_syllable() writes no records in a command group, so the syllable and word opened by
  // emit_range() are ended here, before the pause, and a new chunk record is opened.
  if (m_command_group && layers) {
    emit_syllable_end(0);
    put(yyy_ml_word_end(m_task, &m_record, "", 0));
    if (m_chunk_open) {
      put(yyy_ml_chunk_end(m_task, &m_record, "", 0));
      put(yyy_ml_chunk_begin(m_task, &m_record, -1, 0));
    }
  }
  // A run of SYC_SIL alone only adds its time and gets no pause phoneme. `begin` and `end` are
  // still empty in that case, so nothing has to be released.
  if (!held) return j;
  if (layers) {
    // A pause between words has no open chunk and gets one of its own, closed again after its end
    // record.
    const bool opened = !m_chunk_open;
    if (opened) put(yyy_ml_chunk_begin(m_task, &m_record, -1, 0));
    if (structure == Structure::layer) {
      put(begin);
    } else if (structure == Structure::helper) {
      put(yyy_ml_punct_begin(m_task, &m_record, &punct, 0));
    } else {
      put(yyy_ml_sil_begin(m_task, &m_record, "", 0));
    }
    // The pause is written as a syllable of one phoneme, with the name of phone A as its text.
    emit_text_record(0, ML_B_SYLL_BEGIN, m_phone_a_name);
    put(yyy_ml_phono(m_task, &m_record, m_pause_a.get(), 0));
    put(yyy_ml_phono_end(m_task, &m_record, "", 0));
    emit_syllable_end(0);
    if (structure == Structure::layer && end.kind == SYC_MULTI_LAYER) {
      // The size test makes sure that the value field lies within the payload before the measured
      // pause is written over it.
      if (SycItemSize(end) >= SYC_ML_HEADER_SIZE) {
        const uint16_t value = static_cast<uint16_t>(m_last_pause);
        std::memcpy(SycItemPayload(end) + offsetof(SycMultiLayer, value), &value, sizeof value);
      }
      put(end);
    } else if (structure == Structure::helper) {
      put(yyy_ml_punct_end(m_task, &m_record, m_last_pause, eos ? 1 : 0, 0));
    } else {
      put(yyy_ml_sil_end(m_task, &m_record, m_last_pause, 0));
    }
    if (opened) put(yyy_ml_chunk_end(m_task, &m_record, "", 0));
  } else {
    // Without layers the two records are not put, so their payloads have to be given back here.
    SycRelease(m_task, &begin);
    SycRelease(m_task, &end);
  }
  emit_pause_phoneme(marked ? m_pause_b : m_pause_a);
  m_pause_state = 1;
  return j;
}

// ---------------------------------------------------------------------------
// The chunk.

int P2pChunker::emit_chunk() {
  // These indices refer to the previous chunk's work list and mean nothing for the new one.
  std::fill(std::begin(m_closers_from), std::end(m_closers_from), 0);
  m_word_due = true;
  // next_chunk() used the same transcription members to find the chunk's end; the alignment has to
  // start without a word.
  m_xsc.clear();
  m_xsc_pos = 0;
  m_xsc_set = false;
  for (size_t i = 0; i < m_work.size();) {
    P2pWork& w = m_work[i];
    const SycItem item = w.item;
    // The first item of such a run is always taken, so the index returned lies beyond i and the
    // loop moves on without the increment at its end.
    if (item.kind == SYC_SIL || is_pause_work(w)) {
      close_syllable();
      i = emit_pause_run(i);
      continue;
    }
    switch (item.kind) {
      case SYC_PHO: {
        if (m_helpers_waiting) {
          // Runs once before the first phoneme that follows new helpers; the merge works in place
          // and returns how many are left.
          m_helpers.resize(static_cast<size_t>(yyy_hlp_merge(m_task, m_helpers.data(), static_cast<int>(m_helpers.size()))));
          m_helpers_waiting = false;
        }
        if (m_word_due) open_word();
        // A syllable break takes effect here, at the next phoneme, and in a command group the
        // pending items go out before each phoneme.
        if (m_syllable_break || m_command_group) {
          close_syllable();
          m_syllable_break = false;
        }
        const PhoView v{SycItemPayload(item), SycItemSize(item)};
        // The label lies in the item's payload, which emit_phoneme() releases, so the alignment
        // has to come first.
        if (v.has_header()) align(v.label());
        emit_phoneme(w);
        // The last phoneme of the transcription ends the word. The records close from the inside
        // out: syllable, word, chunk.
        if (transcription_used_up()) {
          close_syllable();
          if (m_voice.multi_layer) put(yyy_ml_word_end(m_task, &m_record, m_word.c_str(), 0));
          if (m_chunk_open) {
            if (m_voice.multi_layer) put(yyy_ml_chunk_end(m_task, &m_record, "", 0));
            m_chunk_open = false;
          }
          m_word_due = true;
          m_xsc_set = false;
        }
        break;
      }
      case SYC_YYY_HLP: {
        const P2pHelper h(item);
        if (h.word()) {
          if (m_helpers.size() < static_cast<size_t>(P2P_HELPER_CAPACITY)) {
            m_helpers.push_back(item);
            // The payload now belongs to m_helpers, so the slot is blanked.
            w.item = SycItemMake(SYC_NOP, 0);
            m_helpers_waiting = true;
          } else {
            // No room on the helper stack: the word is not aligned, and its
            // record is given back rather than dropped with its payload.
            SycRelease(m_task, &w.item);
          }
        } else if (h.has(HLP_PUNCT)) {
          close_syllable();
          i = emit_pause_run(i);
          continue;
        } else {
          SycRelease(m_task, &w.item);
        }
        break;
      }
      case SYC_SGM:
        if (p2p_sgm_unit(item) == kSyllableBreakUnit) {
          SycRelease(m_task, &w.item);
          // The break is only noted: items that come before the next phoneme still go out with the
          // syllable that is ending.
          m_syllable_break = true;
        } else {
          pass_in_place(w.item);
        }
        break;
      case SYC_MULTI_LAYER: {
        const Layer l = layer_of(item);
        if ((l.a & kLayerBreaksA) != 0 || (l.b & ML_B_EOS_END) != 0) {
          close_syllable();
          const size_t next = emit_pause_run(i);
          // An end record cannot start a run, so emit_pause_run() returns i unchanged for it and
          // the record is passed on below.
          if (next != i) {
            i = next;
            continue;
          }
        }
        if (m_voice.multi_layer) {
          put(w.item);
        } else {
          SycRelease(m_task, &w.item);
        }
        break;
      }
      case SYC_NOP:
        break;
      default:
        pass_in_place(w.item);
        break;
    }
    // The item has been handed on or released by now; without this, release_work() would release
    // it again.
    w.item = SycItemMake(SYC_NOP, 0);
    ++i;
  }
  close_syllable();
  release_work();
  // With layers, helpers left over wait in m_helpers for phonemes of a later chunk; without them
  // they are dropped with the chunk.
  if (!m_voice.multi_layer) {
    for (SycItem& h : m_helpers) SycRelease(m_task, &h);
    m_helpers.clear();
  }
  return 0;
}
