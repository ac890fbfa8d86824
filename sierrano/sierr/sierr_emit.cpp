// Sending a Spanish sentence's output buffer: phones as SYC_PHO records,
// silences as SYC_SIL, the annotation blocks as segment marks, proper-name
// texts and (with -L) annotation items, and the items held behind each
// word; at most ten phones or pauses per turn.
#include <cstring>

#include "base/byteio.h"
#include "sierrano/sierr/sierr_module.h"

using kvx::put_le16;

namespace sierr {
namespace {

constexpr int32_t kClosingSilence = 1000;
constexpr int kAnnotationMax = 4096;
constexpr const char* kProsodicMarker = "Prosodic marker";

// Intrinsic duration of a vowel, percent of the table durations.
int intrinsic_percent(int32_t code) {
  static const int kPercent[] = {89, 80, 84, 89, 86};
  return kPercent[(unstressed(code) - 5026) % 5];
}

int clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

// One block of the output buffer, parsed.
struct Block {
  bool begin = false;
  int32_t type = 0;
  int32_t number = 0;
  char texts[3][kCopyMax];
  int text_count = 0;
  int next = 0;  // position after the block
};

bool is_numbered(int32_t type, bool begin) {
  if (!begin) return true;
  return type != kBlockStress && type != kBlockNameText;
}

Block parse_block(const CodeList<kOutputMax>& out, int pos) {
  Block b;
  int i = pos + 1;
  b.begin = out[i++] == kBlockBegin;
  b.type = out[i++];
  if (is_numbered(b.type, b.begin) && out[i] != kBlockClose) b.number = out[i++];
  while (i < out.n && out[i] != kBlockClose) {
    int n = 0;
    char* text = b.text_count < 3 ? b.texts[b.text_count] : nullptr;
    for (; i < out.n && out[i] != 0 && out[i] != kBlockClose; ++i) {
      if (text != nullptr && n < kCopyMax - 1) text[n++] = static_cast<char>(out[i]);
    }
    if (text != nullptr) {
      text[n] = '\0';
      ++b.text_count;
    }
    if (i < out.n && out[i] == 0) ++i;
  }
  b.next = i < out.n ? i + 1 : out.n;
  return b;
}

void put_mark(SycTask* task, int unit, int number) {
  SycItem item = SycItemMake(SYC_SGM, static_cast<int32_t>((static_cast<uint32_t>(unit) << 16) | (number & 0xFFFF)));
  SycPut(task, &item);
}

// A SYC_PREPROC annotation item: type, number, the slot count, the offsets
// of the strings present (0 for an empty slot), then the strings.
void put_annotation_item(SycTask* task, int type, int number, const char* const* slots, int count) {
  uint8_t payload[kAnnotationMax];
  put_le16(payload, static_cast<uint16_t>(type));
  put_le16(payload + 2, static_cast<uint16_t>(number));
  put_le16(payload + 4, static_cast<uint16_t>(count));
  size_t used = 6 + 2 * static_cast<size_t>(count);
  for (int k = 0; k < count; ++k) {
    const char* s = slots[k] != nullptr ? slots[k] : "";
    const size_t n = std::strlen(s);
    if (n == 0 || used + n + 1 > sizeof payload) {
      put_le16(payload + 6 + 2 * k, 0);
      continue;
    }
    put_le16(payload + 6 + 2 * k, static_cast<uint16_t>(used));
    std::memcpy(payload + used, s, n + 1);
    used += n + 1;
  }
  SycItem item = SycItemWithPayload(SYC_PREPROC, static_cast<int16_t>(used), payload);
  SycPut(task, &item);
}

void emit_annotation(SierrContext& c, const Block& b) {
  SycTask* task = c.task;
  switch (b.type) {
    case kBlockSentence:
      if (b.begin && c.annotate) {
        const char* slots[] = {b.texts[0]};
        put_annotation_item(task, 48, b.number, slots, 1);
      }
      break;
    case kBlockProposition:
      if (b.begin && c.annotate) {
        const char* slots[] = {b.texts[0], b.texts[1], kProsodicMarker};
        put_annotation_item(task, 40, b.number, slots, 3);
      } else if (!b.begin) {
        put_mark(task, SYC_SGM_GRS, b.number);
      }
      break;
    case kBlockWord:
      if (b.begin) {
        if (c.annotate) {
          const char* slots[] = {b.texts[0], nullptr, nullptr, b.texts[1], b.texts[2]};
          put_annotation_item(task, 34, b.number, slots, 5);
        }
        ++c.word_counter;
      } else {
        if (c.annotate) put_mark(task, SYC_SGM_LXM, b.number);
        // The items that followed this word in the input.
        const CodeList<kWordsMax>& marks = c.analysis.marks;
        for (; c.mark_index < marks.n && marks[c.mark_index] <= c.word_counter; ++c.mark_index) {
          el_queue_put_first(&c.queue, task);
        }
      }
      break;
    case kBlockProsodicWord:
      if (b.begin && c.annotate) {
        const char* slots[] = {b.texts[0], b.texts[1], kProsodicMarker};
        put_annotation_item(task, 35, b.number, slots, 3);
      } else if (!b.begin && c.annotate) {
        put_mark(task, SYC_SGM_RTM, b.number);
      }
      break;
    case kBlockStress:
      if (c.annotate) {
        SycItem item = SycItemMake(SYC_STRESS, 0);
        SycPut(task, &item);
      }
      break;
    case kBlockNameBegin:
      put_mark(task, SYC_SGM_SPD, b.number);
      break;
    case kBlockNameEnd:
      put_mark(task, SYC_SGM_SPF, b.number);
      break;
    case kBlockNameText: {
      const char* text = b.texts[0];
      while (*text == ' ') ++text;
      SycItem item = SycItemWithPayload(SYC_ORTHO, static_cast<int16_t>(std::strlen(text) + 1), text);
      SycPut(task, &item);
      break;
    }
    default:
      break;
  }
}

// The SYC_PHO record of a phone entry, or SYC_SIL for the silence.
void put_phone(SierrContext& c, const int32_t* e) {
  const int32_t code = e[0];
  if (code == kPhoneSilence) {
    c.previous_r = false;
    SycItem item = SycItemMake(SYC_SIL, e[1]);
    SycPut(c.task, &item);
    return;
  }
  const char* name = phone_name(code);
  if (name == nullptr) return;
  int durations[2] = {0, 0};
  int changes[2] = {0, 0};
  int count = 1;
  int start = 0;
  if (is_vowel(code)) {
    const int percent = intrinsic_percent(code);
    count = 2;
    durations[0] = e[1] * percent / 100;
    durations[1] = e[2] * percent / 100;
    start = e[3];
    changes[0] = e[4] - e[3];
    changes[1] = e[5] - e[4];
  } else if (is_glide(code) || is_pause_phone(code)) {
    durations[0] = e[1];
    start = e[2];
    changes[0] = e[3] - e[2];
  } else {
    durations[0] = e[1];
    if (is_voiced_consonant(code)) {
      start = e[2];
      changes[0] = e[3] - e[2];
    }
  }
  c.t_after_r = c.country == 862 && name[0] == 'T' && name[1] == ' ' && c.previous_r;
  if (c.t_after_r) count = 0;
  c.previous_r = name[0] == 'R';

  uint8_t record[16] = {};
  put_le16(record, static_cast<uint16_t>(count));
  record[2] = static_cast<uint8_t>(name[0]);
  record[3] = static_cast<uint8_t>(name[1]);
  put_le16(record + 4, static_cast<uint16_t>(clamp(start, 0, 65535)));
  for (int k = 0; k < count; ++k) {
    record[8 + 4 * k] = static_cast<uint8_t>(clamp(durations[k], 0, 255));
    record[9 + 4 * k] = static_cast<uint8_t>(static_cast<int8_t>(clamp(changes[k], -128, 127)));
  }
  SycItem item = SycItemWithPayload(SYC_PHO, static_cast<int16_t>(8 + 4 * count), record);
  SycPut(c.task, &item);
}

}  // namespace

void sierr_emit_phones(SierrContext& c) {
  const CodeList<kOutputMax>& out = c.analysis.output;
  int sent = 0;
  while (c.out_pos < out.n && out[c.out_pos] != kListEnd) {
    const int32_t code = out[c.out_pos];
    if (code == kBlockOpen) {
      const Block b = parse_block(out, c.out_pos);
      c.out_pos = b.next;
      emit_annotation(c, b);
      continue;
    }
    put_phone(c, out.v + c.out_pos);
    c.out_pos += is_vowel(code) ? 6 : 4;
    if (++sent == kPhonesPerTurn) {
      c.output_pending = true;
      return;
    }
  }
  // Items whose word never came (a cut sentence) go before the closing
  // silence, so that nothing held is lost.
  el_queue_flush(&c.queue, c.task);
  SycItem silence = SycItemMake(SYC_SIL, kClosingSilence);
  SycPut(c.task, &silence);
  c.output_pending = false;
}

}  // namespace sierr
