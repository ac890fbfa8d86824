// The phrase of the Brazilian Portuguese modules behind the pre-processor.
#include "cariotta/common/bra_phrase.h"

#include <algorithm>

#include "global/langkit/sentence_interrupt.h"

namespace {

// The unit of a segment mark sits in the upper 16 bits of its value; the lower 16 play no part
// here.
bool ends_phrase(const SycItem& item) {
  return ((static_cast<uint32_t>(SycItemValue(item)) >> 16) & 0xFFFFu) >= SYC_SGM_PHR;
}

}  // namespace

BraPhraseModule::~BraPhraseModule() {
  // Without a task, open_phrase has not run and no kept item needs releasing through it.
  if (m_task != nullptr) drop_phrase();
  bra_phrase_free(&m_words);
}

void BraPhraseModule::open_phrase(SycTask* task, const int32_t* voice_use) {
  m_task = task;
  m_kept.reserve(BRA_KEPT_ITEMS);
  m_positions.reserve(BRA_POSITIONS);
  SycProcess* engine = task->engine;
  const int voices = std::min(SycEngineVoiceCount(engine), MAX_SYC_VOX);
  const SycVoice* table = SycEngineVoices(engine);
  int32_t first = -1;
  for (int i = 0; i < voices && voice_use != nullptr && table != nullptr; ++i) {
    const int32_t use = voice_use[i];
    m_brazilian[static_cast<size_t>(i)] = use >= 1 && use <= 3 && table[i].language == SYC_LNG_BRAZILIAN;
    if (use == 1 && first < 0) first = i;
  }
  // With no voice marked 1, or a null voice_use, the default voice is taken; it is active only if
  // its flag was set in the loop above.
  select_voice(first >= 0 ? first : vox_index(engine, nullptr));
}

void BraPhraseModule::select_voice(int32_t index) {
  m_voice = index;
  // The range test comes before the flag lookup, so an index of -1 makes the module inactive and
  // items pass straight through.
  m_active = index >= 0 && index < std::min(SycEngineVoiceCount(engine()), MAX_SYC_VOX) &&
             m_brazilian[static_cast<size_t>(index)];
}

SycItem* BraPhraseModule::kept_at(int position) {
  const int slot = m_positions[static_cast<size_t>(position)];
  return slot < 0 ? nullptr : &m_kept[static_cast<size_t>(slot)];
}

void BraPhraseModule::add_word(bra_word* word, bool with_position) {
  ptr_array_push(&m_words, word);
  if (with_position) m_positions.push_back(-1);
}

void BraPhraseModule::keep(SycItem item) {
  m_positions.push_back(static_cast<int>(m_kept.size()));
  m_kept.push_back(item);
}

void BraPhraseModule::put_kept(int position) {
  SycItem* item = kept_at(position);
  SycPut(m_task, item);
  // An emptied kind tells drop_phrase that this item has been sent on and must not be released as
  // well.
  item->kind = SYC_NULL;
}

// Walks words and positions in step. For the positions K0, W1, K2, K3, W2, K4, where only K3
// belongs to its word: K0 is put, W1 is written with null, K2 is put, W2 is written with K3, and
// K4 follows at the end.
void BraPhraseModule::emit_in_order(const std::function<bool(const SycItem&)>& belongs,
                                    const std::function<void(const bra_word&, SycItem* own)>& put_word) {
  const int positions = position_count();
  int i = 0;
  ptr_iter it;
  for (ptr_iter_init(&it, &m_words); ptr_iter_more(&it);) {
    const auto* w = static_cast<bra_word*>(ptr_iter_next(&it));
    if (w == nullptr) continue;
    SycItem* own = nullptr;
    for (; i < positions && kept_at(i) != nullptr; ++i) {
      if (belongs(*kept_at(i))) {
        own = kept_at(i++);
        break;
      }
      put_kept(i);
    }
    put_word(*w, own);
    if (own != nullptr) {
      SycRelease(m_task, own);
      own->kind = SYC_NULL;
    }
    // Steps over the position of the word just written; an item that belongs to a word must
    // therefore stand directly before it.
    if (i < positions) ++i;
  }
  for (; i < positions && kept_at(i) != nullptr; ++i) put_kept(i);
}

bool BraPhraseModule::make_room(int positions, int kept) {
  // With 1599 positions taken, a request for 1 still fits, while a request for 2 makes 1601 and
  // finishes the phrase first.
  const bool fits = position_count() + positions <= BRA_POSITIONS &&
                    static_cast<int>(m_kept.size()) + kept <= BRA_KEPT_ITEMS;
  return fits || finish_phrase();
}

void BraPhraseModule::pass(SycItem item) {
  if (item.length != 0 && SycKeep(m_task, &item) < 0) {
    SycRelease(m_task, &item);
    return;
  }
  SycPut(m_task, &item);
}

void BraPhraseModule::fail(const char* message, int line) {
  SycMsgWhere(m_task, m_texts.source, line);
  SycMsg(engine(), SYC_LVL_PERTE, "%s", message);
  SycPutFin(m_task, m_texts.status);
  drop_phrase();
}

bool BraPhraseModule::finish_phrase() {
  // A phrase of kept items alone skips process but is still emitted.
  if (ptr_array_count(&m_words) > 0 && !process()) {
    fail(m_texts.failure, __LINE__);
    return false;
  }
  emit();
  drop_phrase();
  return true;
}

void BraPhraseModule::drop_phrase() {
  for (SycItem& item : m_kept) {
    if (item.kind != SYC_NULL) SycRelease(m_task, &item);
  }
  m_kept.clear();
  m_positions.clear();
  bra_phrase_free(&m_words);
}

void BraPhraseModule::Step(SycTask* task) {
  SycItem item = SycGet(task);
  switch (item.kind) {
    case SYC_NULL:
      SykStarved(task);
      return;
    case SYC_FIN:
      // After a failed phrase, fail has already put the closing status, so the incoming end is not
      // written a second time.
      if (finish_phrase()) SycPutFin(task, SycItemValue(item));
      return;
    case SYC_VOX:
    case SYC_FLUSH:
    case SYC_NIP:
      break;
    case SYC_SGM:
      if (ends_phrase(item)) break;
      [[fallthrough]];
    default:
      if (!m_active) {
        // An inactive voice gathers nothing: the item goes on at once, and a failed keep loses
        // only that item, whereas for an active voice it ends the output.
        pass(item);
      } else if (item.length != 0 && SycKeep(task, &item) < 0) {
        SycRelease(task, &item);
        fail(m_texts.no_keep, __LINE__);
      } else {
        read_item(item);
      }
      return;
  }
  // Flush items arrive here. The phrase goes out before the item itself, and before a voice change
  // takes effect, so its words are still handled under the old voice.
  if (!finish_phrase()) {
    SycRelease(task, &item);
    return;
  }
  if (item.kind == SYC_VOX) select_voice(SycItemValue(item));
  pass(item);
  SykFlushed(task);
}

// The gathered phrase is discarded, not emitted. The voice is switched first, so the result tells
// whether the new voice is active; a code that sentence_interrupt_code turns down leaves the
// phrase alone and gives 0.
int BraPhraseModule::Intr(SycTask* task, int code, void* argument) {
  int32_t voice = -1;
  if (!sentence_interrupt_code(task, m_texts.source, code, argument, &voice)) return 0;
  if (voice >= 0) select_voice(voice);
  drop_phrase();
  return m_active ? 1 : 0;
}
