// The transcriber's work on a block: every word without a transcription
// gets one in the current voice's dialect.
#include <cstring>

#include "global/lib_ucs/yyy_cell/hlp_cell.h"
#include "global/lib_ucs/yyy_cell/yyy_cell.h"
#include "thamwick3/transcriber/xsc_module.h"

namespace {

constexpr const char* kSource = XscPolicy::kSource;

// A string field of a cell, null when absent or empty.
const char* field(const char* key, cell* c) {
  const char* value = cell_pget(key, c);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// The data bytes the cell's strings take in a helper record.
size_t record_bytes(cell* c) {
  size_t used = 1;
  hlp_for_each_entry(c, [&used](const entry& e) {
    const char* text = hlp_entry_string(e);
    if (text != nullptr && hlp_key_string_field(e.key) >= 0) used += std::strlen(text) + 1;
  });
  return used;
}

// Whether a transcription of length bytes fits the text area and, with the
// cell's other strings, a helper record (a record that does not would be
// dropped when written).
bool fits(cell* c, size_t length) {
  return length < EXSC_TEXT_AREA - 1 && record_bytes(c) + length + 1 <= static_cast<size_t>(LNG_HLP_DATA_SIZE);
}

}  // namespace

void exsc_transcribe_block(XscStock& stock) {
  SycProcess* process = stock.head.task->engine;
  XscPolicy& policy = stock.policy;
  XscWordContext task{};
  task.rules = &policy.rules;
  if (!lexicon_data(process, policy.lexiconFiles[0], policy.lexiconFiles[1], policy.lexiconFiles[2],
                    policy.lexiconFiles[3], &task.lexicon)) {
    return;
  }
  policy.rules.country = stock.head.currentDialect;
  char out[EXSC_TEXT_AREA];
  char* const end = out + EXSC_TEXT_AREA - 1;
  for (int i = 0; i < stock.count(); ++i) {
    cell* c = stock.block_cell(i);
    const char* word = field(Lng_HLP_word, c);
    if (word == nullptr || field(Lng_HLP_xsc, c) != nullptr) continue;
    const char* done = transcribe_word(process, task, word, field(Lng_HLP_comment, c), field(Lng_HLP_tag, c),
                                       stock.head.currentDialect, stock.head.verbose != 0, out, end);
    if (done == nullptr || done == out) {
      SycMsg(process, SYC_LVL_ATTENTION, "%s (%d): failed to transcribe \"%s\"\n", kSource, __LINE__, word);
    } else if (!fits(c, static_cast<size_t>(done - out))) {
      SycMsg(process, SYC_LVL_ATTENTION, "%s (%d): maximum transciption length exceeded for \"%s\"\n", kSource,
             __LINE__, word);
    } else {
      cell_pset(Lng_HLP_xsc, out, c);
    }
  }
}

bool XscPolicy::process(XscStock& stock) {
  exsc_transcribe_block(stock);
  return true;
}

void XscPolicy::put_helper(SycTask* task, cell* c) {
  // The cell is packed once and the record written under both kinds. A
  // cell that does not pack is packed again for the second kind, so that
  // the second attempt is reported as well.
  LngHlpRecord record;
  SycItem helper{SYC_NULL, 0, 0};
  yyy_hlp_pack(task, &helper, &record, c, SYC_YYY_HLP);
  if (helper.kind == SYC_NULL) {
    yyy_hlp_put(task, c, SYC_LNGST);
    return;
  }
  SycItem english = helper;
  english.kind = SYC_LNGST;
  SycPut(task, &helper);
  SycPut(task, &english);
}
