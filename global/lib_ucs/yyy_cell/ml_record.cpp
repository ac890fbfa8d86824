// Builders of the multi-layer record SYC_MULTI_LAYER.
#include <cstring>

#include "base/byteio.h"
#include "global/lib_ucs/yyy_cell/yyy_cell.h"
#include "global/lib_ucs/yyy_cell/yyy_ml.h"

namespace {

constexpr const char* kSource = "global/lib_ucs/yyy_cell/yyy_cell";
// Text starts at 19, so three zero bytes follow it inside the item: a 5-byte text fills offsets 19
// to 23 and gives a length of 27.
constexpr int kTextItemExtra = 22;   // item length = text length + 22
// The block starts at 19 as well and is followed by two zero bytes: for n = 3, 20 bytes are
// copied, ending before offset 39, and the length is 41.
constexpr int kPhonoItemExtra = 29;  // item length = 4 x n + 29
constexpr int kPhonoHeader = 8;      // bytes of a phone block before its points
constexpr uint8_t kPunctTag = 12;
constexpr char kEllipsis = '\x85';

SycMultiLayer* cleared(SycMultiLayer* record) {
  std::memset(record, 0, sizeof *record);
  return record;
}

// The item length of a record whose data after offset 19 is n bytes long,
// or -1 (reported) when the item would not fit the record.
int checked_length(SycTask* task, size_t n, int length) {
  // Testing n as size_t first rejects a huge text even if its length was distorted by the cast to
  // int. The longest text accepted is 1022 bytes (1022 + 22 = 1044), the largest phoneme block 253
  // points (4 x 253 + 29 = 1041).
  if (n <= static_cast<size_t>(SYC_ML_RECORD_SIZE) && length <= SYC_ML_RECORD_SIZE) return length;
  SycMsg(task != nullptr ? task->engine : nullptr, SYC_LVL_ATTENTION,
         "%s (%d): SYC_MULTI_LAYER record too small - item eliminated\n", kSource, __LINE__);
  return -1;
}

// Writes the text at offset 19; the item length, or -1 when refused.
int set_text(SycTask* task, SycMultiLayer* record, const char* text) {
  // A null text counts as an empty one and still yields a valid item of 22 bytes.
  const size_t n = text != nullptr ? std::strlen(text) : 0;
  const int length = checked_length(task, n, static_cast<int>(n) + kTextItemExtra);
  // The terminating NUL is not copied. It comes from the clearing done beforehand, so the record
  // must be zeroed before this function runs.
  if (length > 0 && n > 0) std::memcpy(record->data + 1, text, n);
  return length;
}

SycItem deliver(SycTask* task, SycMultiLayer* record, int length, int take) {
  // A negative length is how the refusal in checked_length reaches the caller. It has already been
  // reported there, so nothing more is logged.
  if (length < 0) return SycItem{SYC_NULL, 0, 0};
  const SycItem item = SycItemWithPayload(SYC_MULTI_LAYER, static_cast<int16_t>(length), record);
  // Without take, the item points into the caller's record and is overwritten by the next builder
  // that uses the same record.
  return take ? yyy_item_copy(task, &item) : item;
}

int put(SycTask* task, SycMultiLayer* record, int length) {
  if (length < 0) return 0;
  SycItem item = SycItemWithPayload(SYC_MULTI_LAYER, static_cast<int16_t>(length), record);
  return SycPut(task, &item);
}

// A record with only a text and layer flags.
int text_record(SycTask* task, SycMultiLayer* record, const char* text, uint8_t flags_a, uint8_t flags_b) {
  // Clearing has to come before the flags and the text, as it wipes the whole record. Callers
  // therefore set their extra fields only after this function returns.
  cleared(record);
  record->flags_a = flags_a;
  record->flags_b = flags_b;
  return set_text(task, record, text);
}

// A record with only a value and layer flags.
int value_record(SycMultiLayer* record, int value, uint8_t flags_a, uint8_t flags_b) {
  cleared(record);
  record->flags_a = flags_a;
  record->flags_b = flags_b;
  // Only the low 16 bits are kept: 70000 is stored as 4464.
  record->value = static_cast<uint16_t>(value);
  // The length is that of an empty text, which covers the header with the value at offset 16 and
  // the zero bytes after it.
  return kTextItemExtra;
}

}  // namespace

SycItem yyy_ml_word(SycTask* task, SycMultiLayer* record, const char* word, int take) {
  const int length = text_record(task, record, word, 0, 0);
  // Set after text_record, which would otherwise clear it again. When the text was refused the
  // field is still written, but deliver ignores the record.
  record->word = 1;
  return deliver(task, record, length, take);
}

SycItem yyy_ml_word_end(SycTask* task, SycMultiLayer* record, const char* text, int take) {
  return deliver(task, record, text_record(task, record, text, ML_A_WORD_END, 0), take);
}

int yyy_ml_put_word_end(SycTask* task, SycMultiLayer* record, const char* text) {
  return put(task, record, text_record(task, record, text, ML_A_WORD_END, 0));
}

SycItem yyy_ml_group_end(SycTask* task, SycMultiLayer* record, int value, int take) {
  return deliver(task, record, value_record(record, value, ML_A_GROUP_END, 0), take);
}

int yyy_ml_put_group_end(SycTask* task, SycMultiLayer* record, int value) {
  return put(task, record, value_record(record, value, ML_A_GROUP_END, 0));
}

SycItem yyy_ml_sil_begin(SycTask* task, SycMultiLayer* record, const char* text, int take) {
  return deliver(task, record, text_record(task, record, text, ML_A_SIL_BEGIN, 0), take);
}

SycItem yyy_ml_sil_end(SycTask* task, SycMultiLayer* record, int value, int take) {
  return deliver(task, record, value_record(record, value, ML_A_SIL_END, 0), take);
}

SycItem yyy_ml_punct_begin(SycTask* task, SycMultiLayer* record, const LngHlpRecord* helper, int take) {
  const char* punct = hlp_field(*helper, HLP_PUNCT);
  const char* eos = hlp_field(*helper, HLP_EOS);
  const char single[2] = {kEllipsis, '\0'};
  // A missing mark gives an empty text and a single character is kept. A longer one such as "?!"
  // shrinks to one byte, so the item length is 22 or 23 and the text cannot be refused.
  const char* text = punct == nullptr ? "" : std::strlen(punct) <= 1 ? punct : single;
  // Only the exact string "yes" counts. Any other value, or an absent field, makes this an
  // ordinary punctuation.
  const bool sentence_end = eos != nullptr && std::strcmp(eos, "yes") == 0;
  const int length = text_record(task, record, text, sentence_end ? ML_A_EOS_BEGIN : ML_A_PUNCT_BEGIN, 0);
  record->uctag = kPunctTag;
  return deliver(task, record, length, take);
}

SycItem yyy_ml_punct_end(SycTask* task, SycMultiLayer* record, int value, int is_eos, int take) {
  // The two end events live in different flag bytes: the sentence end in B, the punctuation end in
  // A. Passing a flag in the wrong position would mark another event, since the bit values
  // overlap.
  const int length = is_eos ? value_record(record, value, 0, ML_B_EOS_END) : value_record(record, value, ML_A_PUNCT_END, 0);
  record->uctag = kPunctTag;
  return deliver(task, record, length, take);
}

int yyy_ml_put_syll_begin(SycTask* task, SycMultiLayer* record, const char* text) {
  return put(task, record, text_record(task, record, text, 0, ML_B_SYLL_BEGIN));
}

int yyy_ml_put_syll_end(SycTask* task, SycMultiLayer* record, int stressed) {
  const int length = value_record(record, 0, 0, ML_B_SYLL_END);
  // Any nonzero argument is stored as 1, written after value_record has cleared the record.
  record->stress = stressed ? 1 : 0;
  return put(task, record, length);
}

SycItem yyy_ml_phono(SycTask* task, SycMultiLayer* record, const void* phones, int take) {
  cleared(record);
  record->flags_b = ML_B_PHONO;
  // The count is read as a signed 16-bit number, so a block with the top bit set shows up as
  // negative and is refused below.
  const int n = kvx::load_native<int16_t>(phones);
  const int bytes = 4 * n + kPhonoHeader;
  // For a negative n, SIZE_MAX is sure to fail the size test, so the block takes the usual path of
  // message and -1. The length 0 passed along is never returned.
  const int length = n < 0 ? checked_length(task, SIZE_MAX, 0)
                           : checked_length(task, static_cast<size_t>(bytes), 4 * n + kPhonoItemExtra);
  // The copy includes the block's own 8-byte header, and the caller must provide all 4 x n + 8
  // bytes: the count in the block is the only size known here.
  if (length > 0) std::memcpy(record->data + 1, phones, static_cast<size_t>(bytes));
  return deliver(task, record, length, take);
}

SycItem yyy_ml_phono_end(SycTask* task, SycMultiLayer* record, const char* text, int take) {
  return deliver(task, record, text_record(task, record, text, 0, ML_B_PHONO_END), take);
}

SycItem yyy_ml_chunk_begin(SycTask* task, SycMultiLayer* record, int chunk, int take) {
  const int length = value_record(record, 0, 0, ML_B_CHUNK_BEGIN);
  // Stored in its own field, while the value field stays 0 in a chunk-begin record.
  record->chunk = static_cast<int16_t>(chunk);
  return deliver(task, record, length, take);
}

SycItem yyy_ml_chunk_end(SycTask* task, SycMultiLayer* record, const char* text, int take) {
  return deliver(task, record, text_record(task, record, text, 0, ML_B_CHUNK_END), take);
}
