// Emitting one output cell: a helper record of the instance's kind, a
// SYC_SIL pause, or a piece of a text item; and the separator record.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/bounded.h"
#include "global/appl/vox.h"
#include "global/lib_ucs/syc_ppx/ppx_runtime.h"
#include "global/lib_ucs/yyy_cell/hlp_cell.h"
#include "global/lib_ucs/yyy_cell/hlp_keys.h"
#include "global/lib_ucs/yyy_cell/hlp_record.h"

namespace {

// Turns one output cell into items on the task's output. ppx_send_hlp feeds the cell's entries one
// by one to a CellSender, which copies string values through the context's scratch buffer into a
// helper record, and finish() then decides whether that record goes out. Pauses and completed
// texts are put at once, during the walk, and leave the cell without a record. Gathered text and
// the sentence_start flag live in the context, so they carry over from one cell to the next.
// Separator records are built directly and skip these filters.
bool equals(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// A comment whose record is not sent.
bool silent(const PpxInstance& instance, const char* comment) {
  if (equals(comment, "_GARBAGE_")) return true;
  for (const char* const* s = instance.silent_comments; s != nullptr && *s != nullptr; ++s) {
    if (equals(comment, *s)) return true;
  }
  return false;
}

// The milliseconds of a pause value.
int32_t pause_ms(const char* value) {
  // Cleared first because strtol sets errno only on failure and an old ERANGE would be taken for
  // an overflow. A value without leading digits gives 0; "3000000000" gives INT32_MAX.
  errno = 0;
  const long ms = std::strtol(value, nullptr, 10);
  if (errno == ERANGE || ms > INT32_MAX) return INT32_MAX;
  return ms < INT32_MIN ? INT32_MIN : static_cast<int32_t>(ms);
}

void put_record(SycTask* task, LngHlpRecord* record, int length, int16_t kind) {
  SycItem item = SycItemWithPayload(kind, static_cast<int16_t>(length), record);
  SycPut(task, &item);
}

// One cell on its way to a record.
class CellSender {
 public:
  CellSender(SycTask* task, PpxContext* context)
      : m_task(task), m_context(context), m_instance(*context->instance), m_writer(&m_record) {}

  void add(const entry& e);
  void finish();

 private:
  // The value cut to the instance's limits (reported), in scratch.
  size_t take_value(const char* key, const char* value);
  void gather_text(size_t len);

  SycTask* m_task;
  PpxContext* m_context;
  const PpxInstance& m_instance;
  // Must stay declared before m_writer, which is constructed on its address.
  LngHlpRecord m_record;
  HlpRecordWriter m_writer;
  bool m_send = true;
  // Stays true until a non-empty word, punctuation or bracket field arrives; a record with nothing
  // but other fields is not sent.
  bool m_empty = true;
  bool m_text = false;
  bool m_eliminated = false;
  bool m_had_word = false;
  bool m_capitalised = false;
};

size_t CellSender::take_value(const char* key, const char* value) {
  const size_t phrase = static_cast<size_t>(m_instance.max_phrase);
  const size_t word = static_cast<size_t>(m_instance.max_word);
  SycProcess* engine = m_task->engine;
  char* scratch = m_context->scratch;
  size_t len = std::strlen(value);
  // One byte is kept for the terminator: with max_phrase 500, a value of 499 bytes or more is
  // reported and held to 499.
  if (len >= phrase - 1) {
    SycMsg(engine, SYC_LVL_ATTENTION, "%s (%d): MAXCHAR_PHRASE_LANGUE too small - item truncnated\n",
           kPpxSendSource, __LINE__);
    len = phrase - 1;
  }
  std::memcpy(scratch, value, len);
  scratch[len] = '\0';
  // Keys are compared as pointers, not as text, so an entry must carry the Lng_HLP_ constant
  // itself. Texts and pauses leave here because the word limits do not apply to them.
  if (key == Lng_HLP_text || key == Lng_HLP_pause) return len;
  if (key == Lng_HLP_word) {
    // The language rules edit scratch in place and may change its length, so it is measured again
    // before the word limit is checked.
    if (m_instance.trims_word_stops) ppx_trim_word_stops(scratch);
    if (m_instance.lowers_capitals) m_capitalised = ppx_lower_capital(scratch);
    len = std::strlen(scratch);
  }
  // This key may hold three times the word limit: with max_word 25, up to 74 bytes against 24 for
  // the other fields.
  if (key == Lng_HLP_xsc) {
    if (len > 3 * word - 2) {
      SycMsg(engine, SYC_LVL_ATTENTION, "%s (%d): 3\xD7MAXCHAR_WORD_LANGUE too small - item truncnated\n",
             kPpxSendSource, __LINE__);
      len = 3 * word - 1;
    }
  } else if (len > word - 2) {
    SycMsg(engine, SYC_LVL_ATTENTION, "%s (%d): MAXCHAR_WORD_LANGUE too small - item truncnated\n", kPpxSendSource,
           __LINE__);
    len = word - 1;
  }
  scratch[len] = '\0';
  return len;
}

void CellSender::add(const entry& e) {
  if (m_eliminated) return;
  if (e.key == Lng_HLP_proso || e.key == Lng_HLP_ucase || e.key == Lng_HLP_uctag) {
    // These three fields are written straight into the record, past the writer. An entry of
    // another type counts as 0, and the casts keep only the low bits.
    const int32_t value = e.type == ENTRY_INT ? e.value.i : 0;
    if (e.key == Lng_HLP_proso) m_record.proso = static_cast<uint16_t>(value);
    if (e.key == Lng_HLP_ucase) m_record.ucase = static_cast<uint8_t>(value);
    if (e.key == Lng_HLP_uctag) m_record.uctag = static_cast<uint8_t>(value);
    return;
  }
  const char* value = hlp_entry_string(e);
  if (value == nullptr) value = "";
  size_t len = take_value(e.key, value);
  const char* scratch = m_context->scratch;
  if (e.key == Lng_HLP_text) {
    m_text = true;
    gather_text(len);
    return;
  }
  if (e.key == Lng_HLP_pause) {
    SycItem pause = SycItemMake(SYC_SIL, pause_ms(scratch));
    SycPut(m_task, &pause);
    // The pause has already gone out as its own item, so the cell must not also produce a record.
    m_send = false;
    return;
  }
  const int field = hlp_key_string_field(e.key);
  if (field < 0) {
    SycMsg(m_task->engine, SYC_LVL_ATTENTION, "%s (%d): %s=%s; not in SYC_LNG_HLP item\n", kPpxSendSource, __LINE__,
           e.key, scratch);
    return;
  }
  if (field == HLP_WORD) m_had_word = true;
  // Updated before the send filters below, so an end of sentence counts even when its record is
  // dropped.
  if (field == HLP_EOS && equals(scratch, "yes")) m_context->sentence_start = 1;
  if (field == HLP_COMMENT) {
    if (len == 0) {
      // An empty comment gets a text here and so passes the empty-value return further down. The
      // local scratch points to the same buffer and sees the change.
      kvx::bounded_copy(m_context->scratch, sizeof m_context->scratch, "_UNKNOWN_");
      len = std::strlen(scratch);
    }
    // Relies on the word entry coming before the comment entry. Inside a sentence, a capitalised
    // word has its comment replaced by "+"; at a sentence start, a comment other than "_1ST_WORD_"
    // ends that state, while "_1ST_WORD_" leaves it set for the next word.
    if (m_instance.lowers_capitals && m_had_word) {
      if (!m_context->sentence_start && m_capitalised) {
        kvx::bounded_copy(m_context->scratch, sizeof m_context->scratch, "+");
        len = 1;
      } else if (m_context->sentence_start && !equals(scratch, "_1ST_WORD_")) {
        m_context->sentence_start = 0;
      }
    }
  }
  if (len == 0) return;
  // Tested after the replacements above, so a "_1ST_WORD_" that became "+" no longer silences its
  // record.
  if (field == HLP_COMMENT && silent(m_instance, scratch)) m_send = false;
  if (m_context->except_active) m_send = false;
  if (field == HLP_WORD || field == HLP_PUNCT || field == HLP_BRACKET) m_empty = false;
  if (!m_writer.add(field, scratch, len)) {
    SycMsg(m_task->engine, SYC_LVL_ATTENTION, "%s (%d): LNG_HLP_DATA_SIZE too small - item eliminated\n",
           kPpxSendSource, __LINE__);
    // A field that does not fit drops the whole record, not just that field: later entries are
    // ignored and finish() sends nothing.
    m_eliminated = true;
  }
}

// Text pieces gather until one ends with "}"; the whole goes on as a text
// item.
void CellSender::gather_text(size_t len) {
  char* text = m_context->text;
  const size_t cap = static_cast<size_t>(m_instance.max_phrase);
  // An empty piece discards whatever was gathered so far; it also keeps the len - 1 index below
  // from going under zero.
  if (len == 0) {
    text[0] = '\0';
    return;
  }
  kvx::bounded_append(text, cap, m_context->scratch);
  if (m_context->scratch[len - 1] != '}') return;
  put_text_item(SYC_TXT, text, static_cast<int>(std::strlen(text)), m_task);
  text[0] = '\0';
}

void CellSender::finish() {
  if (m_eliminated || m_text || !m_send || m_empty) return;
  const int length = m_writer.item_length();
  // The same record goes out twice, first under the common kind, then under the language's own.
  if (m_instance.double_send) put_record(m_task, &m_record, length, SYC_YYY_HLP);
  put_record(m_task, &m_record, length, m_instance.helper_kind);
}

}  // namespace

void ppx_send_hlp(SycTask* task, cell* c) {
  // Needs the task's data to be the PpxContext that ppx_open prepared, since nothing checks the
  // cast.
  auto* context = static_cast<PpxContext*>(SycData(task));
  CellSender sender(task, context);
  hlp_for_each_entry(c, [&](const entry& e) { sender.add(e); });
  sender.finish();
}

bool ppx_separator_after(PpxSeparators rule, int kind) {
  switch (rule) {
    case PpxSeparators::kNone: return false;
    case PpxSeparators::kAll: return true;
    case PpxSeparators::kAllButNop: return kind != SYC_NOP;
    case PpxSeparators::kAllButPhoNop: return kind != SYC_NOP && kind != SYC_PHO;
  }
  // Reached only by a value outside the enumerators.
  return false;
}

void ppx_put_separator(SycTask* task, PpxContext* context) {
  LngHlpRecord record;
  HlpRecordWriter writer(&record);
  // Goes out once, under the instance's own kind, even where double_send is set.
  writer.add(HLP_PUNCT, " ");
  writer.add(HLP_COMMENT, "_SEPR_");
  put_record(task, &record, writer.item_length(), context->instance->helper_kind);
}
