/*
 * Buffers the phonemes and other items of a stream, selects recorded units for them when a closing
 * item arrives, and writes the items out again with a unit request behind a phoneme that starts a
 * unit. Step takes the held item or the next input item, and handle appends it or first has
 * select_units and output empty the buffer. Output goes in slices: while entries remain, the
 * closing item waits in m_held and later Steps write on before reading anything new. A voice
 * change rebuilds m_view, which the search and the output both read.
 */
#include "tessara/selection/syc_sel.h"

#include <cstring>
#include <new>

#include "base/byteio.h"
#include "global/appl/standard.h"
#include "global/appl/vox.h"
#include "tessara/selection/prosody_code.h"
#include "tessara/selection/sel_rgl.h"

// A macro rather than a function, so that __LINE__ gives the line of the failing call.
#define SEL_WHERE() SycMsgWhere(m_task, SEL_SOURCE_SYC_SEL, __LINE__)

namespace {

constexpr int kBufferStart = 500;
constexpr int32_t kBoundaryUnit = SYC_SGM_GRS;  // SYC_SGM units from 40 close the buffer

const char* kOtherType = "traitement specifique aux dictionnaires de diphones, de cryptos ou de polyphones\n";

bool known_type(int type) {
  return type == DICOPHON_DIPHONE || type == DICOPHON_CRYPTO || type == DICOPHON_POLYPHONE;
}

// A target's unit and positions as they are before any search.
void reset_target(SelTarget* t, int unit_type) {
  // phone and prosody are left alone: append() sets them from the phoneme's payload, and nothing
  // would compute them again before the search.
  t->group_begin = t->group_end = -1;
  t->boundary = t->word_begin = t->word_end = t->syllable_begin = t->syllable_end = SEL_NONE;
  t->word_tag = 0;
  t->chunk = -1;
  t->stress = 0;
  t->request = SelRequest{};
  if (unit_type == DICOPHON_POLYPHONE) t->request.part2 = 255;
  t->preselected.reset();
  t->key.clear();
  t->unit_count = 0;
  t->unit_length = 0;
}

}  // namespace

bool SelModule::Open(SycTask* task, int32_t* voices, int argc, char** argv) {
  m_task = task;
  m_engine = task->engine;
  const std::string s_dir = us_option_dir(m_engine, argc, argv);
  m_voices.reset(new (std::nothrow) SelVoices(task));
  if (!m_voices) {
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Module %s : allocation memoire impossible pour le stockage des voix.\n",
           module_short_name(m_engine, SEL_TEXT));
    return false;
  }
  if (!m_voices->open(voices, s_dir)) return false;
  try {
    // Failure is harmless here: the vector grows on demand, and append() handles a failed
    // allocation itself.
    m_buffer.reserve(kBufferStart);
  } catch (const std::bad_alloc&) {
  }
  if (reset_voice(m_voices->standard()) == 0) {
    SEL_WHERE();
    SycMsg(m_engine, SYC_LVL_INTERVENTION, "Impossible de parametrer la voix standard #%i.\n", m_voices->standard() + 1);
    return false;
  }
  return true;
}

SelModule::~SelModule() {
  clear();
  if (m_voices) m_voices->close();
}

// ---------------------------------------------------------------------------
// Voices.

int SelModule::select_voice(int voice) {
  const UsVoices::Selection chosen = m_voices->select(voice);
  if (!m_voices->active()) return chosen.result;
  const int current = m_voices->current();
  // Saved before the view is replaced. Values set by SYC_PRE_SELECT, SYC_SELECT and SYC_COST_FCT
  // live in m_view, while view() brings back the voice's own numbers and the default costs.
  const SelParams params = m_view.params;
  const SelCostParams costs = m_view.costs.params;
  SelVoiceView view;
  std::unique_ptr<RuleEnv> rules;
  bool viewed = false;
  try {
    viewed = m_voices->view(current, &view, &rules);
  } catch (const std::bad_alloc&) {
  }
  if (!viewed) {
    // Nothing stale is read: an empty view finds no unit.
    m_view = SelVoiceView{};
    m_rules.reset();
    return 0;
  }
  // The view is replaced first because the old one points into the old rule environment, which the
  // next line destroys. Moving the unique_ptr does not move the environment itself, so
  // m_view.rules stays valid.
  m_view = std::move(view);
  m_rules = std::move(rules);
  if (!chosen.changed) {
    // The same voice kept: its data again, its parameters as they were.
    m_view.params = params;
    m_view.costs.params = costs;
    return chosen.result;
  }
  const int type = m_view.unit_type;
  m_announcer.put(m_task, {SycItemMake(SYC_VOX, current)});
  if (!known_type(type) || type == DICOPHON_TRIPHONE) {
    SycMsg(m_engine, SYC_LVL_PERTE, "Type d'unites inconnu.\n");
    return 0;
  }
  // The announced request kind has to agree with the item output() builds for the same unit type.
  m_announcer.put(m_task, {SycItemMake(SYC_C_UAC, type == DICOPHON_POLYPHONE ? SYC_UAC_ID2 : SYC_UAC_ID)});
  return 1;
}

int SelModule::reset_voice(int voice) {
  clear();
  return select_voice(voice);
}

// ---------------------------------------------------------------------------
// The buffer.

void SelModule::reset_buffer() {
  // Drops the entries without releasing their items, which suits output() once all are written;
  // clear() releases them first.
  m_buffer.clear();
  m_out_pos = 0;
  m_phonemes = 0;
  m_rule_entries = 0;
  m_pending = false;
}

// Discards waiting input without writing it. The voice and its parameters stay.
void SelModule::clear() {
  for (SelEntry& e : m_buffer) SycRelease(m_task, &e.item);
  reset_buffer();
  if (m_has_held) SycRelease(m_task, &m_held);
  m_has_held = false;
}

// Takes over the item: on return it is in the buffer, held for the next Step, or released. The
// result is 0 or a SEL_FIN code.
int SelModule::append(SycItem item) {
  m_pending = false;
  try {
    // Other kinds of items do not count towards the limit. The phoneme that would pass it first
    // closes the buffer with an added silence, so that a long stretch without a flush point is
    // still selected and written.
    if (item.kind == SYC_PHO && ++m_phonemes > SEL_MAX_PHONEMES) {
      m_buffer.push_back(SelEntry{SycItemMake(SYC_SIL, 0), nullptr});
      const int selected = select_units();
      if (selected != 0) {
        SycRelease(m_task, &item);
        return selected;
      }
      if (output() == 0) {
        // The phoneme opens the next buffer.
        m_held = item;
        // handle() has already kept the payload. Step hands the item back with reread set, so it
        // is not kept a second time.
        m_has_held = true;
        return 0;
      }
    }
    std::unique_ptr<SelTarget> target;
    if (item.kind == SYC_PHO) {
      if (!known_type(m_view.unit_type) || m_view.unit_type == DICOPHON_TRIPHONE) {
        SycMsg(m_engine, SYC_LVL_ATTENTION, "%s", kOtherType);
        SycRelease(m_task, &item);
        return SEL_FIN_VOICE;
      }
      target.reset(new (std::nothrow) SelTarget);
      if (!target) {
        SEL_WHERE();
        SycMsg(m_engine, SYC_LVL_PERTE, "pb allocation memoire.\n");
        SycRelease(m_task, &item);
        return SEL_FIN_VOICE;
      }
      reset_target(target.get(), m_view.unit_type);
      const PhoView payload{SycItemPayload(item), SycItemSize(item)};
      prosody_code_from_pho(payload, target->prosody);
      char name[3] = {0, 0, 0};
      if (payload.has_header()) std::memcpy(name, payload.label(), 2);
      const int phone = m_view.phones != nullptr ? phone_index(name, m_view.phones) : -1;
      // A label missing from the table becomes phone 0, so the search gets an index and not -1.
      target->phone = static_cast<int16_t>(phone >= 0 && phone < m_view.phones->count ? phone : 0);
    }
    m_buffer.push_back(SelEntry{item, std::move(target)});
  } catch (const std::bad_alloc&) {
    SEL_WHERE();
    SycMsg(m_engine, SYC_LVL_PERTE, "pb allocation memoire.\n");
    SycRelease(m_task, &item);
    return SEL_FIN_SELECT;
  }
  return 0;
}

int SelModule::select_units() {
  if (m_voices->active()) {
    // The Viterbi pass takes a unit_length of 0 as a position without a unit and only then writes
    // its key, so leftovers of an earlier attempt must be gone before the search.
    for (SelEntry& e : m_buffer)
      if (e.target) reset_target(e.target.get(), m_view.unit_type);
    const SelSearch search{m_engine, m_task, &m_view};
    if (sel_search(search, m_buffer) == 0) {
      SEL_WHERE();
      SycMsg(m_engine, SYC_LVL_PERTE, "pb selection des unites.\n");
      return SEL_FIN_SELECT;
    }
    if (sel_apply_unit_rules(search, m_buffer, &m_rule_entries) == 0) {
      SEL_WHERE();
      SycMsg(m_engine, SYC_LVL_PERTE, "pb mise a jour du buffer.\n");
      return SEL_FIN_SELECT;
    }
  }
  // Set even when no voice is active. Step writes on while it stands, and reset_buffer() clears it
  // once the last entry is out.
  m_pending = true;
  return 0;
}

// Writes the request of a target that starts a unit behind its phoneme.
int SelModule::output() {
  int written = 0;
  // The limit is tested before each entry, and a phoneme takes its request along, so a slice can
  // be one item longer than SEL_OUTPUT_SLICE.
  while (m_out_pos < m_buffer.size() && written < SEL_OUTPUT_SLICE) {
    SelEntry& e = m_buffer[m_out_pos++];
    SycPut(m_task, &e.item);
    ++written;
    // The target is freed at the end of this turn. m_out_pos has already moved on, so after an
    // error below the phoneme is not written twice.
    const std::unique_ptr<SelTarget> t = std::move(e.target);
    if (!t || t->unit_length == 0) continue;
    const bool polyphone = m_view.unit_type == DICOPHON_POLYPHONE;
    if (!known_type(m_view.unit_type) || m_view.unit_type == DICOPHON_TRIPHONE) {
      SycMsg(m_engine, SYC_LVL_ATTENTION, "%s", kOtherType);
      return SEL_FIN_VOICE;
    }
    SycItem request = polyphone ? SycItem{SYC_UAC_ID2, SEL_UAC_ID2_BYTES, 0} : SycItem{SYC_UAC_ID, SEL_UAC_ID_BYTES, 0};
    if (SycTake(m_task, &request) < 0 || request.value == 0) {
      SEL_WHERE();
      SycMsg(m_engine, SYC_LVL_PERTE, "SycTake() pour sortie unite impossible.\n");
      return SEL_FIN_VOICE;
    }
    uint8_t* p = SycItemPayload(request);
    const SelRequest& r = t->request;
    if (polyphone) {
      p[0] = r.first;
      p[1] = r.last;
      p[2] = r.part2;
      p[3] = 0;
      kvx::store_native<int32_t>(p + 4, r.description);
    } else {
      kvx::store_native<int16_t>(p, r.count);
      kvx::store_native<int16_t>(p + 2, r.part);
      // The offsets start at byte 4, behind the two 16-bit fields, and fill the payload exactly: 4
      // + 32 * 4 = 132 bytes.
      for (int k = 0; k < SEL_UAC_PHONES; ++k) kvx::store_native<int32_t>(p + 4 + 4 * k, r.offsets[k]);
    }
    SycPut(m_task, &request);
    ++written;
  }
  if (m_out_pos >= m_buffer.size()) reset_buffer();
  return 0;
}

// ---------------------------------------------------------------------------
// The item loop.

void SelModule::hold(SycItem item, bool reread) {
  // The payload must outlive this Step. An item read again was kept the first time, and a further
  // SycKeep would leave a reference that nobody releases.
  if (!reread && item.length != 0) SycKeep(m_task, &item);
  m_held = item;
  m_has_held = true;
}

// Selects and writes out the buffer; false when either failed (the item is
// dropped after its SYC_FIN).
bool SelModule::select_and_write(SycItem* item) {
  // True means no error, not an empty buffer: one slice may not have been enough, so the callers
  // test empty() before they let the item pass.
  int result = select_units();
  if (result == 0) result = output();
  if (result == 0) return true;
  SycPutFin(m_task, result);
  SycRelease(m_task, item);
  return false;
}

// A flush point: the item follows the units selected before it.
void SelModule::flush_point(SycItem item, bool reread) {
  if (!select_and_write(&item)) return;
  if (!empty()) {
    // The item comes back through handle() when the buffer has drained. The second pass finds
    // nothing left to select and sends it on.
    hold(item, reread);
    return;
  }
  if (!reread && item.length != 0) SycKeep(m_task, &item);
  SycPut(m_task, &item);
  SykFlushed(m_task);
}

void SelModule::handle(SycItem item, bool reread) {
  const bool active = m_voices->active();
  auto keep = [&]() {
    if (!reread && item.length != 0) SycKeep(m_task, &item);
  };
  auto keep_and_append = [&]() {
    keep();
    // With no voice active or nothing buffered there is no order to preserve, so the item passes
    // straight through.
    if (!active || empty()) {
      SycPut(m_task, &item);
    } else if (append(item) != 0) {
      SycPutFin(m_task, SEL_FIN_APPEND);
    }
  };
  switch (item.kind) {
    case SYC_NULL:
      SykStarved(m_task);
      return;
    case SYC_VOX:
      // The buffered phonemes belong to the old voice, so they are selected and fully written
      // before select_voice() replaces the view.
      if (!select_and_write(&item)) return;
      if (!empty()) return hold(item, reread);
      SycPut(m_task, &item);
      if (select_voice(SycItemValue(item)) == 0) {
        SEL_WHERE();
        SycMsg(m_engine, SYC_LVL_PERTE, "Perte complete de voix. On se tait!\n");
        SycPutFin(m_task, SEL_FIN_VOICE);
      }
      return;
    case SYC_PHO:
    case SYC_MULTI_LAYER:
      keep();
      if (!active) {
        SycPut(m_task, &item);
      } else if (const int result = append(item); result != 0) {
        SycPutFin(m_task, SEL_FIN_APPEND);
      }
      return;
    case SYC_SIL:
      if (!active || empty()) {
        SycPut(m_task, &item);
        SykFlushed(m_task);
        return;
      }
      return flush_point(item, reread);
    case SYC_SGM:
      // The unit is the upper half of the value: 0x00280001 gives 40 and closes the buffer,
      // whatever the lower half holds.
      if (((static_cast<uint32_t>(SycItemValue(item)) >> 16) & 0xFFFF) >= kBoundaryUnit && active && !empty())
        return flush_point(item, reread);
      return keep_and_append();
    case SYC_FLUSH:
    case SYC_NIP:
      return flush_point(item, reread);
    case SYC_FIN: {
      // Output is tried even when the selection failed, so the buffered items still leave before
      // the end mark, which carries both result codes ORed into its own value.
      const int selected = select_units();
      const int written = output();
      if (!empty()) return hold(item, reread);
      SycPutFin(m_task, SycItemValue(item) | selected | written);
      return;
    }
    case SYC_PRE_SELECT:
    case SYC_SELECT:
      if (item.length == 0) {
        // Takes effect at the next search, so phonemes already buffered are selected with the new
        // value. It lasts until the voice changes.
        int16_t& field = item.kind == SYC_PRE_SELECT ? m_view.params.threshold : m_view.params.maximum;
        field = static_cast<int16_t>(SycItemValue(item));
      }
      SycRelease(m_task, &item);
      return;
    case SYC_COST_FCT:
      if (item.length != 0) {
        keep();
        // The payload is copied as it stands onto the 17 byte triplets; bytes beyond the 51 are
        // ignored, and a shorter payload leaves the current costs in force.
        if (item.value != 0 && SycItemSize(item) >= SEL_COST_BYTES) {
          std::memcpy(&m_view.costs.params, SycItemPayload(item), SEL_COST_BYTES);
        } else {
          SycMsg(m_engine, SYC_LVL_ATTENTION, "SYC_COST_FCT de %d octets ignore (%d attendus)\n", SycItemSize(item),
                 SEL_COST_BYTES);
        }
        SycRelease(m_task, &item);
      }
      return;
    default:
      return keep_and_append();
  }
}

// One call writes at most one pending slice and then, if the buffer is empty, handles one item.
// Nothing is read while entries remain, which keeps the output in input order.
void SelModule::Step(SycTask* task) {
  m_announcer.flush(task);
  if (m_pending) {
    if (output() != 0) SycPutFin(task, SEL_FIN_APPEND);
    SykFlushed(task);
    if (!empty()) return;
  }
  SycItem item;
  bool reread = false;
  if (m_has_held) {
    item = m_held;
    m_has_held = false;
    reread = true;
  } else {
    // Reached when nothing is held; a held item always goes ahead of new input.
    item = SycGet(task);
  }
  handle(item, reread);
}

// Returns 0 for a code it does not handle. SYC_INT_CLEAR drops the waiting items and keeps the
// voice, while SYC_INT_RESET also selects a voice.
int SelModule::Intr(SycTask*, int code, void* argument) {
  if (SycEngineItemTrace(m_engine) > 7) {
    SEL_WHERE();
    SycMsg(m_engine, SYC_LVL_TRACE, "Interruption requete %s\n",
           code == SYC_INT_RESET ? "SYC_INT_RESET" : code == SYC_INT_CLEAR ? "SYC_INT_CLEAR" : "non traitee");
  }
  if (code == SYC_INT_CLEAR) {
    clear();
    return 1;
  }
  if (code != SYC_INT_RESET) return 0;
  auto* word = static_cast<int32_t*>(argument);
  // A null argument or a negative number asks for the standard voice. The voice actually in force
  // is then written back, also when the reset failed.
  const int result = reset_voice(word != nullptr && *word >= 0 ? *word : m_voices->standard());
  if (word != nullptr) *word = m_voices->current();
  return result;
}

SycModuleDesc selection_module_desc() { return syc::ModuleRow<SelModule>(SEL_TEXT); }
