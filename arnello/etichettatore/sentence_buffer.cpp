// The sentence buffer of the Italian modules (see sentence_buffer.h).
#include "arnello/etichettatore/sentence_buffer.h"

#include <cstring>

#include "global/appl/except.h"
#include "global/appl/vox.h"
#include "global/lib_ucs/yyy_cell/yyy_cell.h"

namespace {

// Placeholder keys: the pending slot and the item's kind.
constexpr const char* kUnknown = Lng_HLP_unknown;
constexpr const char* kType = Lng_HLP_type;

// Asks whether the key is present, not for its value, because 0 is a valid slot number.
bool is_placeholder(cell* c) { return cell_get_value_type(kUnknown, c) != 0; }

// A SYC_SGM of a phrase or a larger unit (the unit is the upper half of the
// value, signed).
bool ends_phrase(const SycItem& item) {
  // 0x00300000 gives 48, which reaches the phrase unit; 0xFFFF0000 gives -1 and does not.
  return static_cast<int16_t>(static_cast<uint32_t>(SycItemValue(item)) >> 16) >= SYC_SGM_PHR;
}

bool is_flush_point(const SycItem& item) {
  switch (item.kind) {
    case SYC_VOX:
    case SYC_FLUSH:
    case SYC_NIP:
    case SYC_FIN:
      return true;
    case SYC_SGM:
      return ends_phrase(item);
    default:
      return false;
  }
}

}  // namespace

SentenceBuffer::~SentenceBuffer() {
  // The cells and pending items are emptied while the block still exists; m_task is null when
  // open_buffer was never called.
  if (m_task != nullptr) drop_all(m_task);
  cell_array_free(m_store, static_cast<int>(m_cells.size()));
}

void ItalianVoices::open(SycTask* task, const int32_t* voice_flags) {
  SycProcess* engine = task->engine;
  const int voices = std::min(SycEngineVoiceCount(engine), MAX_SYC_VOX);
  const SycVoice* table = SycEngineVoices(engine);
  int default_voice = -1;
  for (int i = 0; i < voices && voice_flags != nullptr; ++i) {
    const int32_t flag = voice_flags[i];
    m_ok[static_cast<size_t>(i)] =
        flag >= 1 && flag <= 3 && table != nullptr && table[i].language == SENTENCE_LANGUAGE_ITALIAN;
    // The default voice is taken whatever its language; if it is not Italian, serves refuses it
    // and items pass through. With several flags of 1 the last one wins.
    if (flag == 1) default_voice = i;
  }
  m_first = default_voice >= 0 ? default_voice : vox_index(engine, nullptr);
}

bool ItalianVoices::serves(SycTask* task, int32_t index) const {
  const bool known = index >= 0 && index < std::min(SycEngineVoiceCount(task->engine), MAX_SYC_VOX);
  return known && m_ok[static_cast<size_t>(index)];
}

bool SentenceBuffer::open_buffer(SycTask* task, const int32_t* voice_flags) {
  m_task = task;
  m_store = cell_array_new(m_limits.cells);
  if (m_store == nullptr) return false;
  m_cells.reserve(static_cast<size_t>(m_limits.cells));
  for (int i = 0; i < m_limits.cells; ++i) m_cells.push_back(&m_store[i]);
  m_voices.open(task, voice_flags);
  // select_voice asks m_voices through m_task, so both have to be set up before.
  select_voice(m_voices.first());
  return true;
}

void SentenceBuffer::select_voice(int32_t index) {
  m_voice = index;
  m_cur_ok = m_voices.serves(m_task, index);
}

void SentenceBuffer::step(SycTask* task) {
  // A sentence already treated is still leaving. Once the last batch empties the ring, the same
  // step goes on to read an item.
  if (m_force) {
    send_items(task);
    if (m_force) return;
  }
  SycItem item = SycGet(task);
  if (item.kind == SYC_NULL) {
    SykStarved(task);
    return;
  }
  // The flush item is stored like the others, so it leaves behind its sentence. store_item can
  // also set force when room runs out, hence the second test after it.
  if (is_flush_point(item)) m_force = true;
  store_item(task, item);
  if (m_force) {
    if (m_cur_ok && m_has_helper) process_sentence(task);
    send_items(task);
  }
}

void SentenceBuffer::store_item(SycTask* task, SycItem item) {
  cell* slot = m_cells[static_cast<size_t>((m_count + m_start) % m_limits.cells)];
  if (item.kind == SYC_ITA_HLP && m_cur_ok) {
    store_helper(task, &item, slot);
  } else if (item.kind == SYC_EXCEPT && m_cur_ok && m_limits.merges_exceptions) {
    merge_exception(task, item);
  } else {
    store_pending(task, item, slot);
  }
  // At this count the next slot would be the oldest item's, so the ring has to drain before
  // another item is read.
  if (m_count >= m_limits.cells) force_at(task, __LINE__, "too many items stocked");
}

void SentenceBuffer::store_helper(SycTask* task, SycItem* item, cell* slot) {
  if (item->length == 0) return;  // an empty helper disappears
  yyy_hlp_read(task, item, slot);
  m_has_helper = true;
  ++m_count;
}

// A user exception sets the tag and the transcription of the newest
// buffered word when the words are the same; it is never passed on.
void SentenceBuffer::merge_exception(SycTask* task, SycItem item) {
  SycKeep(task, &item);
  const char* word = exc_item_word(item);
  const char* phon = exc_item_phon(item);
  const char* category = exc_item_cat(item);
  // Cells without a word, such as placeholders, are stepped over. The first one with a word ends
  // the search even if it differs: after "casa" and "mia", an exception for "casa" changes
  // nothing.
  for (int k = m_count - 1; k >= 0; --k) {
    const char* buffered = cell_pget(Lng_HLP_word, this->item(k));
    if (buffered == nullptr) continue;
    if (word != nullptr && word[0] != '\0' && std::strcmp(word, buffered) == 0) {
      if (category != nullptr && category[0] != '\0') cell_pset(Lng_HLP_tag, category, this->item(k));
      if (phon != nullptr && phon[0] != '\0') cell_pset(Lng_HLP_xsc, phon, this->item(k));
    }
    break;
  }
  SycRelease(task, &item);
}

void SentenceBuffer::store_pending(SycTask* task, SycItem item, cell* slot) {
  // The item stays here beyond this step, so its payload is kept before the copy goes into the
  // slot.
  if (item.length != 0) SycKeep(task, &item);
  m_pending[static_cast<size_t>(m_next_pending)] = item;
  cell_iset(kUnknown, m_next_pending, slot);
  cell_iset(kType, item.kind, slot);
  ++m_pending_count;
  ++m_count;
  m_next_pending = (m_next_pending + 1) % SENTENCE_PENDING_SLOTS;
  // While the flag is down no helper cell is buffered, so each cell here is a placeholder that
  // put_pending can take.
  if (!m_has_helper) {
    // No sentence is being gathered: everything leaves at once.
    for (int k = 0; k < m_count; ++k) {
      put_pending(task, this->item(k));
      cell_clear(this->item(k));
    }
    m_count = 0;
    m_start = 0;
  }
  // Slots are filled and emptied in the same circular order, so 100 pending items fill them all
  // and the next would overwrite the oldest.
  if (m_pending_count > SENTENCE_PENDING_SLOTS - 1) force_at(task, __LINE__, "too many other items");
}

void SentenceBuffer::force_at(SycTask* task, int line, const char* what) {
  SycMsg(task->engine, SYC_LVL_ATTENTION, "%s (%d): %s, forcing processing\n", m_limits.source, line, what);
  m_force = true;
}

void SentenceBuffer::put_pending(SycTask* task, cell* placeholder) {
  const int32_t slot = cell_iget(kUnknown, placeholder);
  SycItem& item = m_pending[static_cast<size_t>(slot)];
  if (item.kind == SYC_VOX) {
    // The voice changes when the item leaves, not when it arrives, so the sentence before it is
    // treated under the old voice.
    select_voice(SycItemValue(item));
    SycPut(task, &item);
  } else if (item.kind == SYC_FIN) {
    SycPutFin(task, SycItemValue(item));
  } else {
    SycPut(task, &item);
  }
  item = SycItem{};
  --m_pending_count;
}

void SentenceBuffer::send_items(SycTask* task) {
  int sent = 0;
  for (; sent < m_count && sent < m_limits.batch; ++sent) {
    cell* c = item(sent);
    if (is_placeholder(c)) {
      put_pending(task, c);
    } else {
      for (int kind : m_limits.kinds) yyy_hlp_put(task, c, kind);
    }
    // A leftover "unknown" key would make a later helper cell in this slot look like a
    // placeholder.
    cell_clear(c);
  }
  m_count -= sent;
  // With 500 cells, batches of 37 and 90 items, the start goes to 37, then 74, then back to 0 once
  // the last 16 have left.
  m_start = (m_start + sent) % m_limits.cells;
  // Also reached with nothing to send, when store_pending has already let the flush item through;
  // force is cleared in that case too.
  if (m_count == 0) {
    m_force = false;
    m_start = 0;
  }
  SykFlushed(task);
}

// Clears every buffered cell list and releases the payloads of the pending
// items that were never sent.
void SentenceBuffer::drop_all(SycTask* task) {
  for (int k = 0; k < m_count; ++k) {
    cell* c = item(k);
    if (is_placeholder(c)) {
      SycItem& pending = m_pending[static_cast<size_t>(cell_iget(kUnknown, c))];
      if (pending.length < 0) SycRelease(task, &pending);
      pending = SycItem{};
    }
    cell_clear(c);
  }
  m_count = 0;
  m_start = 0;
  m_has_helper = false;
  m_next_pending = 0;
  m_pending_count = 0;
  m_force = false;
}

int SentenceBuffer::interrupt(SycTask* task, int code, void* argument) {
  int32_t voice = -1;
  if (!sentence_interrupt_code(task, m_limits.source, code, argument, &voice)) return 0;
  if (voice >= 0) select_voice(voice);
  // A SYC_VOX dropped here never reaches put_pending, so the voice it names is not selected.
  drop_all(task);
  return 1;
}
