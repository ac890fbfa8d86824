// Unit-selection controls given in the text: \presel and \select (a
// repetition count), \cost (17 cost triples) and \ctrlhnm (a list of
// harmonic-plus-noise control values).
#include <cstring>

#include "front/predoc/predoc_cmd.h"
#include "front/predoc/predoc_number.h"

namespace {

// Checks the arguments of the selection commands and packs them into items for the stream. Each
// argument is taken whole or not at all: a number out of range or a missing cost group ends the
// command without an item.
constexpr int kCostGroups = 17;
constexpr int kCostBytes = 3 * kCostGroups;
// At most one value per two characters of an argument, plus the count.
constexpr int kMaxHnmWords = PREDOC_BUFFER_SIZE / 2 + 1;

// Reads "(a,b,c)" at *p; false when the group is not there.
bool read_cost_group(const char** p, int32_t numbers[3]) {
  // Whatever stands before the next "(" is skipped, so groups may be separated freely. *p moves
  // only when the group was read in full.
  const char* q = std::strchr(*p, '(');
  if (q == nullptr) return false;
  ++q;
  for (int i = 0; i < 3; ++i) {
    const char* end;
    q += std::strspn(q, " \t");
    // Asking for a digit here rules out signs, which predoc_parse_int would accept, so the costs
    // are never negative.
    if (*q < '0' || *q > '9') return false;
    if (predoc_parse_int(q, false, &numbers[i], &end) != PredocNumber::ok) return false;
    q = end + std::strspn(end, " \t");
    if (*q != (i < 2 ? ',' : ')')) return false;
    ++q;
  }
  *p = q;
  return true;
}

void put_count(PredocCtx* ctx, int kind, const char* text) {
  int32_t value;
  const char* start = text + std::strspn(text, " \t\n");
  // An argument without digits reads as 0 and is still sent; a value outside 16 bits is dropped.
  if (!predoc_read_decimal(start, &value) || value < INT16_MIN || value > INT16_MAX) return;
  SycItem item = SycItemMake(static_cast<int16_t>(kind), value);
  SycPut(ctx->task, &item);
}

void put_costs(PredocCtx* ctx, const char* text) {
  unsigned char bytes[kCostBytes];
  const char* p = text;
  for (int g = 0; g < kCostGroups; ++g) {
    int32_t n[3];
    if (!read_cost_group(&p, n)) return;
    // Values from 256 up do not fit a byte and fall back to 1, 0 and 255 by position.
    unsigned char a = n[0] >= 256 ? 1 : static_cast<unsigned char>(n[0]);
    unsigned char b = n[1] >= 256 ? 0 : static_cast<unsigned char>(n[1]);
    unsigned char c = n[2] >= 256 ? 255 : static_cast<unsigned char>(n[2]);
    // The second value must not exceed the third, or both are replaced by the full range:
    // (3,200,100) is stored as 3, 0, 255.
    if (c < b) {
      b = 0;
      c = 255;
    }
    bytes[3 * g] = a;
    bytes[3 * g + 1] = b;
    bytes[3 * g + 2] = c;
  }
  SycItem item = SycItemWithPayload(SYC_COST_FCT, kCostBytes, bytes);
  SycPut(ctx->task, &item);
}

void put_hnm_controls(PredocCtx* ctx, const char* text) {
  uint16_t words[kMaxHnmWords];
  int n = 0;
  for (const char* p = text;;) {
    int32_t value;
    const char* end;
    const PredocNumber read = predoc_parse_int(p, false, &value, &end);
    // The list ends at the first text that is no number, and what follows is ignored.
    if (read == PredocNumber::none) break;
    if (read == PredocNumber::overflow || value < 0 || value > UINT16_MAX || n + 1 >= kMaxHnmWords) return;
    // Index 0 is kept for the count, so "5 7" becomes the words 2, 5, 7 and a payload of 6 bytes.
    // The check above keeps n inside the array.
    words[++n] = static_cast<uint16_t>(value);
    p = end;
  }
  // An empty list is valid and sends the item with value 0 and no payload.
  SycItem item = SycItemMake(SYC_CTRL_HNM, 0);
  if (n > 0) {
    words[0] = static_cast<uint16_t>(n);
    item = SycItemWithPayload(SYC_CTRL_HNM, static_cast<int16_t>(2 * (n + 1)), words);
  }
  SycPut(ctx->task, &item);
}

}  // namespace

void predoc_put_selection(PredocCtx* ctx, int kind, const char* text, int /*length*/) {
  switch (kind) {
    case SYC_PRE_SELECT:
    case SYC_SELECT:
      put_count(ctx, kind, text);
      break;
    case SYC_COST_FCT:
      put_costs(ctx, text);
      break;
    case SYC_CTRL_HNM:
      put_hnm_controls(ctx, text);
      break;
    default:
      break;
  }
}
