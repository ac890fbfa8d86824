// Cutting the collected items into chunks, and the phoneme work list.
#include "tessara/pro2pro/p2p_chunk.h"

#include <cstring>
#include <new>

#include "global/lib_ucs/yyy_cell/yyy_cell.h"
#include "tessara/pro2pro/p2p_helper.h"
#include "zezizo1/app/phone_table.h"

namespace {

// Turns the collected item list into chunks and prepares the phonemes of each one for emission.
// flush() walks m_input by ranges: next_chunk() finds where a range ends and leaves its word text
// and leading pause in members, then either skip_range() disposes of a range with nothing to speak
// or emit_range() moves it into m_work, runs the rules and calls emit_chunk(). These members are
// the link between the steps, so next_chunk() has to run just before the range it measured is
// handled. Payloads have one owner at a time: moving an item leaves a SYC_NOP behind.
constexpr int kLongPause = 60;    // ms; a longer pause phoneme ends a chunk with 30 ms of SYC_SIL
constexpr int kLongCut = 30;
constexpr int kShortCut = 10;
constexpr int kMarkUnitMax = 9;   // segment marks up to this unit are dropped

// The test for NUL is needed because strchr also finds the terminator of its string, which would
// make a NUL byte count as a mark.
bool is_mark(char c) { return c != '\0' && std::strchr("%'-/1`~\"", c) != nullptr; }
// The stress marks ' ~ ` are left out on purpose of this set: between the two letters of a name
// they stop the match instead of being skipped.
bool is_inner_mark(char c) { return c != '\0' && std::strchr("\"%-/1", c) != nullptr; }

// The first point's duration of a phoneme, 0 when it has none.
int first_duration(const SycItem& item) {
  const PhoView v{SycItemPayload(item), SycItemSize(item)};
  return v.points() > 0 ? v.position(0) : 0;
}

}  // namespace

// Moves pos over the marks before a phoneme and then over its letters. With xsc "'ab" and name "a
// " the mark sets *stress to 1, the letter matches and 2 is returned. A letter that differs stops
// the match, but the marks and letters passed before it stay consumed. *stress is written only
// when a stress mark is met (the last one wins), so the caller has to set its starting value.
// Marks after the letters wait for the next call.
size_t p2p_xsc_advance(const std::string& xsc, size_t pos, const char* name, std::string* copy, int* stress) {
  for (; pos < xsc.size() && is_mark(xsc[pos]); ++pos) {
    const char c = xsc[pos];
    if (c == '\'') *stress = 1;
    if (c == '~') *stress = 2;
    if (c == '`') *stress = 3;
    if (c == '"' && copy != nullptr) *copy += c;
  }
  // A name is one letter long when its second byte is a space or NUL, so name must have two
  // readable bytes.
  const int letters = name[1] == ' ' || name[1] == '\0' ? 1 : 2;
  for (int k = 0; k < letters; ++k) {
    if (k == 1) {
      for (; pos < xsc.size() && is_inner_mark(xsc[pos]); ++pos)
        if (xsc[pos] == '"' && copy != nullptr) *copy += '"';
    }
    if (pos >= xsc.size() || xsc[pos] != name[k]) break;
    if (copy != nullptr) *copy += xsc[pos];
    ++pos;
  }
  return pos;
}

P2pChunker::P2pChunker(SycTask* task) : m_task(task) {}

// ---------------------------------------------------------------------------
// Items.

int P2pChunker::phone_of(const SycItem& item) const {
  // Without a phone table the result is -1, as it is for an item that is no phoneme or has no
  // complete header.
  if (m_voice.phones == nullptr || item.kind != SYC_PHO) return -1;
  const PhoView v{SycItemPayload(item), SycItemSize(item)};
  if (!v.has_header()) return -1;
  const char name[3] = {v.label()[0], v.label()[1], '\0'};
  return p2p_phone_lookup(name, m_voice.phones);
}

bool P2pChunker::is_pause_phone(int phone) const {
  return m_voice.phones != nullptr && phone_is_pause(m_voice.phones, phone);
}

bool P2pChunker::is_pause_phoneme(const SycItem& item) const {
  return item.kind == SYC_PHO && is_pause_phone(phone_of(item));
}

bool P2pChunker::is_pause_work(const P2pWork& w) const {
  if (w.item.kind != SYC_PHO) return false;
  // The item as it came in decides first; the node is looked at only for phonemes that were not
  // pauses on input.
  if (is_pause_phoneme(w.item)) return true;
  // A phoneme that a rule replaced by a single pause phone.
  const P2pNode* n = w.node.get();
  // A node with a successor does not count: a pause phone followed by another phone still has to
  // go through emit_phoneme().
  return n != nullptr && !n->next && n->phone >= 0 && is_pause_phone(n->phone);
}

void P2pChunker::collect(SycItem item) {
  try {
    // From here the list owns the payload; when it cannot grow, the item is released below, so the
    // caller gives it up in both cases.
    m_input.push_back(item);
  } catch (const std::bad_alloc&) {
    SycMsg(m_task->engine, SYC_LVL_PERTE, "pb allocation memoire.\n");
    SycRelease(m_task, &item);
  }
}

void P2pChunker::release_work() {
  // Releases the payloads by hand, since P2pWork has no destructor that does so; the nodes go with
  // the clear().
  for (P2pWork& w : m_work) SycRelease(m_task, &w.item);
  m_work.clear();
}

void P2pChunker::clear() {
  for (SycItem& item : m_input) SycRelease(m_task, &item);
  m_input.clear();
  release_work();
  for (SycItem& item : m_helpers) SycRelease(m_task, &item);
  m_helpers.clear();
  m_helpers_waiting = false;
  for (SycItem& item : m_pending) SycRelease(m_task, &item);
  m_pending.clear();
  m_words.clear();
  m_xsc.clear();
  m_xsc_pos = 0;
  m_xsc_set = false;
  m_syllable.clear();
  m_running_pause = m_lead_pause = m_last_pause = m_stress = 0;
  m_split_word = -1;
  m_command_group = m_chunk_open = m_syllable_break = false;
  m_word_due = true;
}

// ---------------------------------------------------------------------------
// Flush.

int P2pChunker::flush() {
  m_words.clear();
  m_xsc.clear();
  m_xsc_pos = 0;
  int result = 1;
  // The size is read again on every turn because next_chunk() can insert items: a short SYC_SIL
  // before a closing pause, or the helper of a word that runs on.
  for (int start = 0; start < static_cast<int>(m_input.size());) {
    int end = next_chunk(start);
    const bool nothing = end < 0;
    // The sign only tells that the range has nothing to speak. With start 4 and a result of -9,
    // items 4 to 8 are skipped and the next range starts at 9.
    if (nothing) end = -end;
    // Every range holds at least its first item.
    if (end <= start) end = start + 1;
    if (nothing) {
      // Leading pauses of a range without phonemes open the next chunk.
      m_running_pause += m_lead_pause;
      // next_chunk() has already replaced these pause phonemes by SYC_NOP, so skip_range() does
      // not count them a second time.
      m_lead_pause = 0;
      skip_range(start, end);
    } else if (emit_range(start, end) == 0) {
      result = 0;
    }
    start = end;
  }
  // No release is needed here: skip_range() and move_chunk() have between them released, emitted
  // or moved the payload of each item.
  m_input.clear();
  m_words.clear();
  m_xsc.clear();
  m_xsc_pos = 0;
  return result;
}

// A range without a phoneme to synthesise: its pauses go to the next
// chunk's leading pause, helpers and small marks are dropped, the rest
// passes on.
void P2pChunker::skip_range(int start, int end) {
  for (int i = start; i < end; ++i) {
    SycItem& item = m_input[static_cast<size_t>(i)];
    if (is_pause_phoneme(item)) {
      m_running_pause += first_duration(item);
      SycRelease(m_task, &item);
    } else if (item.kind == SYC_SIL) {
      // Its value word is the pause; one with a payload has none and is dropped.
      if (item.length == 0) m_running_pause += SycItemValue(item);
      SycRelease(m_task, &item);
    } else if (item.kind == SYC_YYY_HLP || item.kind == SYC_NOP ||
               (item.kind == SYC_SGM && p2p_sgm_unit(item) <= kMarkUnitMax)) {
      SycRelease(m_task, &item);
    } else {
      // The item is handed on while its copy stays in m_input; the range is not visited again
      // before flush() empties the list.
      put(item);
    }
  }
}

// One chunk from the input list: its leading pause and group, its phonemes
// rewritten by the rules and emitted with their layers, its closing pause.
// 0 when emitting failed.
int P2pChunker::emit_range(int start, int end) {
  // Pauses saved from skipped ranges join the chunk's own: 20 ms carried over and 30 ms leading
  // give one SYC_SIL of 50.
  m_lead_pause += m_running_pause;
  m_running_pause = 0;
  // A chunk with word text gets its SYC_SIL even when the pause is 0; one without text gets it
  // only for a real pause.
  if (m_lead_pause != 0 || !m_words.empty()) {
    put(SycItemMake(SYC_SIL, m_lead_pause));
    m_pause_state = 2;
  }
  // A chunk without word text is a command group: its chunk, word and syllable records are opened
  // here under a fixed text, as there is no word helper with a transcription to open them later.
  m_command_group = m_words.empty();
  const char* group_text = m_command_group ? "\\proso{...}" : m_words.c_str();
  if (m_voice.multi_layer) emit_text_record(ML_A_GROUP_BEGIN, 0, group_text);
  emit_pause_phoneme(m_pause_a);
  // m_pause_state tells move_chunk() what came last: 0 a phoneme, 1 a pause phoneme, 2 a SYC_SIL.
  // It must match what was just emitted, or the alternation of pauses breaks at the chunk's start.
  m_pause_state = 1;
  if (m_command_group && m_voice.multi_layer) {
    put(yyy_ml_chunk_begin(m_task, &m_record, -1, 0));
    put(yyy_ml_word(m_task, &m_record, group_text, 0));
    m_chunk_open = true;
    emit_text_record(0, ML_B_SYLL_BEGIN, group_text);
  }
  // The rules work on the nodes made by move_chunk(), and emit_chunk() reads the rewritten nodes,
  // so these three steps cannot change places.
  move_chunk(start, end);
  if (m_voice.rules != nullptr && !apply_rules()) {
    SycMsg(m_task->engine, SYC_LVL_PERTE, "pb pour pretraiter le buffer!\n");
    SycPutFin(m_task, P2P_FIN);
  }
  int result = 1;
  if (const int status = emit_chunk(); status != 0) {
    SycPutFin(m_task, status);
    result = 0;
  }
  if (m_command_group && m_voice.multi_layer) {
    put(yyy_ml_chunk_end(m_task, &m_record, "", 0));
    m_chunk_open = false;
  }
  // m_last_pause is summed up by emit_pause_run() during emit_chunk(), so the closing records can
  // be written only now.
  if (m_voice.multi_layer) put(yyy_ml_group_end(m_task, &m_record, m_last_pause, 0));
  put(SycItemMake(SYC_SIL, m_last_pause));
  m_pause_state = 2;
  SykFlushed(m_task);
  return result;
}

// Finds the end of the chunk that starts at `start`; negated when the
// range has no phoneme to synthesise.
int P2pChunker::next_chunk(int start) {
  // Starts the measurements of a new range. emit_range() reads the words and the leading pause,
  // and split_word() the transcription and its position, so they keep their values after the
  // return.
  m_words.clear();
  m_xsc.clear();
  m_xsc_pos = 0;
  m_lead_pause = 0;
  m_last_pause = 0;
  m_split_word = -1;
  bool plain = false;
  bool on_punctuation = false;
  int end = -1;
  const int count = static_cast<int>(m_input.size());
  for (int i = start; i < count && end < 0; ++i) {
    SycItem& item = m_input[static_cast<size_t>(i)];
    if (is_pause_phoneme(item)) {
      // Pauses before the first phoneme are added to the leading pause and blanked; the first
      // pause after a phoneme closes the chunk.
      if (!plain || i == start) {
        m_lead_pause += first_duration(item);
        SycRelease(m_task, &item);
        item = SycItemMake(SYC_NOP, 0);
      } else {
        // extend_chunk() may insert into m_input, which can invalidate `item`. Setting end stops
        // the loop, so neither `item` nor the old count is used again.
        end = extend_chunk(i + 1, false, !m_words.empty());
      }
    } else if (item.kind == SYC_PHO) {
      plain = true;
      if (m_xsc_pos < m_xsc.size()) {
        int stress = 0;
        const PhoView v{SycItemPayload(item), SycItemSize(item)};
        // Follows the word's transcription phoneme by phoneme. Once it is used up the word is
        // complete and no longer a candidate for a split.
        if (v.has_header()) m_xsc_pos = p2p_xsc_advance(m_xsc, m_xsc_pos, v.label(), nullptr, &stress);
        if (m_xsc_pos >= m_xsc.size()) {
          m_xsc.clear();
          m_xsc_pos = 0;
          m_split_word = -1;
        }
      }
    } else if (item.kind == SYC_SIL && SycItemValue(item) != 0) {
      // A SYC_SIL with a value closes the range even before a phoneme was seen; the negated end
      // then sends it to skip_range(), which carries its pause on.
      end = extend_chunk(i + 1, true, !m_words.empty());
    } else if (item.kind == SYC_YYY_HLP) {
      const P2pHelper h(item);
      if (h.word() && h.has(HLP_XSC)) {
        m_xsc = h.text(HLP_XSC);
        m_xsc_pos = 0;
        m_words += h.text(HLP_WORD);
        m_words += ' ';
        m_split_word = i;
      } else if (h.punctuation_only()) {
        const std::string punct = h.text(HLP_PUNCT);
        // A full stop or comma goes directly behind the word: "oui " and "." give "oui.". Other
        // punctuation keeps the space.
        if (!m_words.empty() && m_words.back() == ' ' && (punct == "." || punct == ",")) m_words.pop_back();
        m_words += punct;
        on_punctuation = true;
        end = extend_chunk(i + 1, false, !m_words.empty());
        m_words += ' ';
      }
    }
  }
  if (end < 0) end = count;
  // An insertion by extend_chunk() lies behind the word's helper, so m_split_word still names the
  // right item. Punctuation counts as the end of the word, so no split follows it.
  if (plain && !on_punctuation && m_split_word >= 0 && m_xsc_pos < m_xsc.size()) split_word(end);
  // The text buffers bound what a record can carry.
  if (m_words.size() >= static_cast<size_t>(P2P_TEXT_BYTES)) m_words.resize(P2P_TEXT_BYTES - 1);
  // Punctuation alone is enough for a chunk, because its pause and layer records have to be
  // emitted.
  return !plain && !on_punctuation ? -end : end;
}

// A first point of 100 ms becomes 70 and 30 is returned; one of exactly 60 ms stays as it is and
// 10 is returned, as for a pause without points.
int p2p_cut_closing_pause(PhoView& pause) {
  if (pause.points() == 0 || pause.position(0) <= kLongPause) return kShortCut;
  pause.set_position(0, static_cast<uint8_t>(pause.position(0) - kLongCut));
  return kLongCut;
}

// Moves the end over the pauses and punctuation that close a chunk.
int P2pChunker::extend_chunk(int i, bool after_sil, bool text_not_empty) {
  // Goes on over items until a phoneme that is no pause, a segment mark above unit 9 or a word
  // helper with a transcription: these belong to the next chunk. Punctuation passed on the way
  // joins the word text.
  int end = i;
  const int count = static_cast<int>(m_input.size());
  for (; end < count; ++end) {
    const SycItem& item = m_input[static_cast<size_t>(end)];
    if (item.kind == SYC_PHO && !is_pause_phoneme(item)) break;
    if (item.kind == SYC_SGM && p2p_sgm_unit(item) > kMarkUnitMax) break;
    if (item.kind != SYC_YYY_HLP) continue;
    const P2pHelper h(item);
    if (h.word() && h.has(HLP_XSC)) break;
    if (h.punctuation_only()) {
      const std::string punct = h.text(HLP_PUNCT);
      if (!m_words.empty() && m_words.back() == ' ' && (punct == "." || punct == ",")) m_words.pop_back();
      m_words += punct + " ";
    }
  }
  if (end < 1 || !text_not_empty || !is_pause_phoneme(m_input[static_cast<size_t>(end - 1)])) return end;
  // A pause phoneme closes the chunk: it opens the next one after a
  // SYC_SIL, else a short SYC_SIL goes before it.
  if (after_sil) return end - 1;
  SycItem& pause = m_input[static_cast<size_t>(end - 1)];
  PhoView v{SycItemPayload(pause), SycItemSize(pause)};
  const int cut = p2p_cut_closing_pause(v);
  try {
    // With the pause at index 7 and end 8, the SYC_SIL takes index 7, the pause moves to 8 and 9
    // is returned, so both stay in this chunk.
    m_input.insert(m_input.begin() + (end - 1), SycItemMake(SYC_SIL, cut));
  } catch (const std::bad_alloc&) {
    return end;
  }
  return end + 1;
}

// The word whose phonemes run on past the chunk's end: its helper opens
// the next chunk, split in two when some of its transcription was used.
void P2pChunker::split_word(int end) {
  SycItem& item = m_input[static_cast<size_t>(m_split_word)];
  try {
    // None of the word's phonemes was matched, so the whole helper moves to the next chunk and a
    // SYC_NOP keeps its old place.
    if (m_xsc_pos == 0) {
      const SycItem moved = item;
      item = SycItemMake(SYC_NOP, 0);
      m_input.insert(m_input.begin() + end, moved);
      return;
    }
    const P2pHelper h(item);
    // With transcription "bonjur" and position 3, the helper that stays gets "bon" and the word's
    // other fields, and the one that opens the next chunk gets "jur" with "%" as its word.
    const std::string used = m_xsc.substr(0, m_xsc_pos);
    const std::string rest = m_xsc.substr(m_xsc_pos);
    std::unique_ptr<LngHlpRecord[]> records(new LngHlpRecord[2]);
    const int first = yyy_hlp_build(records.get(), 0, h.field(HLP_WORD), h.field(HLP_SYNCHRO), "", "", h.field(HLP_TAG),
                                    used.c_str(), "", h.field(HLP_COMMENT), h.record().proso, h.record().ucase,
                                    h.record().uctag);
    const int second = yyy_hlp_build(records.get(), 1, "%", "%", "", "", "%", rest.c_str(), "", "%", 0, 0, 0);
    SycItem a{SYC_YYY_HLP, static_cast<int16_t>(first), 0};
    SycItem b{SYC_YYY_HLP, static_cast<int16_t>(second), 0};
    // Both payloads are taken before the list is changed, so when one cannot be had the original
    // helper is still in place.
    if (SycTake(m_task, &a) < 0) return;
    if (SycTake(m_task, &b) < 0) {
      SycRelease(m_task, &a);
      return;
    }
    std::memcpy(SycItemPayload(a), &records[0], static_cast<size_t>(first));
    std::memcpy(SycItemPayload(b), &records[1], static_cast<size_t>(second));
    m_input.insert(m_input.begin() + end, b);
    // The insertion may have moved the list's storage, so the helper is looked up again by index;
    // `item` must not be used from here on.
    SycItem& source = m_input[static_cast<size_t>(m_split_word)];
    SycRelease(m_task, &source);
    source = a;
  } catch (const std::bad_alloc&) {
    // The word stays whole in this chunk.
  }
}

// ---------------------------------------------------------------------------
// The work list and the rules.

bool P2pChunker::work_append(SycItem item) {
  try {
    P2pWork w;
    w.item = item;
    if (item.kind == SYC_PHO) {
      w.node.reset(new P2pNode);
      // The node views the item's payload and does not own it, so the item has to outlive the
      // reading of its node.
      w.node->payload = PhoView{SycItemPayload(item), SycItemSize(item)};
      w.node->phone = static_cast<int16_t>(phone_of(item));
    }
    m_work.push_back(std::move(w));
    return true;
  } catch (const std::bad_alloc&) {
    SycMsg(m_task->engine, SYC_LVL_PERTE, "pb allocation memoire.\n");
    SycRelease(m_task, &item);
    SycPutFin(m_task, P2P_FIN);
    return false;
  }
}

// Moves the chunk's items into the work list so that pauses alternate with
// phonemes.
void P2pChunker::move_chunk(int start, int end) {
  // This is the last item of the whole input, not of the chunk: only a phoneme that ends the input
  // gets a closing pause phoneme below.
  const int last = static_cast<int>(m_input.size()) - 1;
  for (int i = start; i < end; ++i) {
    SycItem item = m_input[static_cast<size_t>(i)];
    // Leaves a SYC_NOP so that the payload now belongs to the work list alone.
    m_input[static_cast<size_t>(i)] = SycItemMake(SYC_NOP, 0);
    const bool pause = is_pause_phoneme(item);
    // A SYC_SIL directly after a phoneme needs a pause phoneme between them: phoneme, SYC_SIL 40
    // becomes phoneme, pause phoneme, SYC_SIL 40.
    if (item.kind == SYC_SIL && m_pause_state == 0) {
      SycItem copy{SYC_PHO, SYC_PHO_HEADER_SIZE, 0};
      if (SycTake(m_task, &copy) >= 0) {
        std::memcpy(SycItemPayload(copy), m_pause_a.get(), SYC_PHO_HEADER_SIZE);
        work_append(copy);
      }
    } else if (pause && m_pause_state == 1) {
      // Two pause phonemes in a row are parted by a SYC_SIL; m_last_pause is still the 0 set by
      // next_chunk(), so it adds no time.
      work_append(SycItemMake(SYC_SIL, m_last_pause));
    }
    bool dropped = item.kind == SYC_NOP || (item.kind == SYC_SGM && p2p_sgm_unit(item) <= kMarkUnitMax);
    if (item.kind == SYC_YYY_HLP) {
      const P2pHelper h(item);
      dropped = !h.word() && !h.has(HLP_PUNCT);
    }
    if (dropped) {
      SycRelease(m_task, &item);
      continue;
    }
    work_append(item);
    if (item.kind == SYC_SIL) m_pause_state = 2;
    if (pause) m_pause_state = 1;
    if (item.kind == SYC_PHO && !pause) {
      m_pause_state = 0;
      if (i == last) {
        SycItem copy{SYC_PHO, SYC_PHO_HEADER_SIZE, 0};
        if (SycTake(m_task, &copy) >= 0) {
          std::memcpy(SycItemPayload(copy), m_pause_a.get(), SYC_PHO_HEADER_SIZE);
          work_append(copy);
        }
      }
    }
  }
}

bool P2pChunker::apply_rules() {
  std::vector<P2pNode*> area;
  try {
    // The area holds plain pointers; m_work keeps the ownership and must not be changed while the
    // rules run.
    for (P2pWork& w : m_work)
      if (w.item.kind == SYC_PHO && w.node) area.push_back(w.node.get());
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (area.empty()) return true;
  const RuleEnv& env = *m_voice.rules;
  const int names = phone_label_length(env.phones) / 2;
  int count = static_cast<int>(area.size());
  // With fewer phones than two-byte names in the table, a first pass runs with the count negated.
  // Its result is the index of the last entry, hence the + 1 before the second pass; a negative
  // result is a failure.
  if (env.phones->count < names) {
    const int last = p2p_rule_pass(env, &area, -count);
    if (last < 0) return false;
    count = last + 1;
  }
  return p2p_rule_pass(env, &area, count) >= 0;
}
