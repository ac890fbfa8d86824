// The item dispatcher of predoc: control items read from the input and the
// items made from embedded commands.
#include <cstring>
#include <string>

#include "base/bounded.h"
#include "base/byteio.h"
#include "front/predoc/predoc_cmd.h"

namespace {

constexpr const char* kSource = "front/predoc/predoc_dispatch";
constexpr int kAudioSilenceMs = 50;
constexpr int kAudioSilencePosition = 50;

void put(PredocCtx* ctx, SycItem* item) { SycPut(ctx->task, item); }

void put_value(PredocCtx* ctx, int16_t kind, int32_t value) {
  SycItem item = SycItemMake(kind, value);
  put(ctx, &item);
}

// The text of an item's payload ("" without one).
std::string payload_text(const SycItem& item) {
  // Returns a copy sized by the item, not by a terminator. The copy gives callers a terminated
  // string, and a buffer that predoc_put_proso can be handed as writable data.
  const uint8_t* p = SycItemPayload(item);
  if (item.length == 0 || p == nullptr) return std::string();
  return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(SycItemSize(item)));
}

// The order matters: the voice item goes out first, ctx->voice is set before predoc_choose_coding
// reads it, and the items that announce the accents and the coding follow last. A voice item with
// a payload sets the voice to -1, which selects the codings for other languages.
void switch_voice(PredocCtx* ctx, SycItem* item) {
  put(ctx, item);
  ctx->voice = item->length == 0 ? SycItemValue(*item) : -1;
  predoc_choose_coding(ctx);
  predoc_put_voice_items(ctx);
}

// The name is resolved to an index here and goes on as an ordinary SYC_VOX item. When it cannot be
// resolved nothing is put, and the voice and coding stay as they were.
void voice_by_name(PredocCtx* ctx, const SycItem& item) {
  const int voice = predoc_voice_by_name(ctx, payload_text(item).c_str(), "SYC_VOX_NAME");
  if (voice < 0) {
    SycMsgWhere(ctx->task, kSource, __LINE__);
    SycMsg(ctx->task->engine, SYC_LVL_ATTENTION, " erreur de voix sur SYC_VOX_NAME. item ignore.\n");
    return;
  }
  SycItem vox = SycItemMake(SYC_VOX, voice);
  switch_voice(ctx, &vox);
}

// An audio insert is preceded by a short silence on the voice's own label.
void audio_insert(PredocCtx* ctx, SycItem* item) {
  // Starts zeroed, so the header and point bytes not set below stay 0.
  unsigned char record[SYC_PHO_HEADER_SIZE + SYC_PHO_POINT_SIZE] = {};
  kvx::put_le16(record, 1);
  // The two label characters are those predoc_set_limits chose for the open voice.
  record[2] = static_cast<unsigned char>(ctx->silence_label[0]);
  record[3] = static_cast<unsigned char>(ctx->silence_label[1]);
  record[SYC_PHO_HEADER_SIZE] = kAudioSilencePosition;
  SycItem pho = SycItemWithPayload(SYC_PHO, sizeof record, record);
  put(ctx, &pho);
  put_value(ctx, SYC_SIL, kAudioSilenceMs);
  put(ctx, item);
}

// Numbers the span marks that carry counter 0, so that an opening mark and
// its closing mark carry the same number.
void span_mark(PredocCtx* ctx, SycItem* item) {
  // An inline value holds the unit in its upper half and the counter in its lower half. A mark
  // that already carries a counter, or has a payload, passes unchanged.
  if (item->length == 0) {
    const int32_t value = SycItemValue(*item);
    const int unit = (value >> 16) & 0xFFFF;
    if ((value & 0xFFFF) == 0) {
      int16_t number = -1;
      switch (unit) {
        // Opening marks raise the counter before using it and closing marks reuse it. With
        // rspl_count at 4, an opening mark gets 5 and the closing mark after it also 5.
        case SYC_SGM_SPD: number = ++ctx->rspl_count; break;
        case SYC_SGM_SPF: number = ctx->rspl_count; break;
        case SYC_SGM_EMD: number = ++ctx->emph_count; break;
        case SYC_SGM_EMF: number = ctx->emph_count; break;
        case 50: number = ++ctx->repr_count; break;
        default: break;
      }
      // The -1 default keeps the value of units without a counter. The cast to uint16_t keeps the
      // number inside the lower half, clear of the unit.
      if (number >= 0) *item = SycItemMake(SYC_SGM, (unit << 16) | static_cast<uint16_t>(number));
    }
    put(ctx, item);
    // Signalled only after the mark itself has been put.
    if (unit > 55) SykFlushed(ctx->task);
    return;
  }
  put(ctx, item);
}

// The conversions of the items the richer commands make from their text.
bool convert_command(PredocCtx* ctx, const SycItem& item) {
  std::string text = payload_text(item);
  const int length = static_cast<int>(text.size());
  switch (item.kind) {
    case SYC_PHO:
      predoc_put_proso(ctx, text.data(), length);
      return true;
    case SYC_EXCEPT:
      if (ctx->sampa) {
        predoc_put_sampa(ctx, text.c_str(), length);
      } else {
        predoc_put_phone(ctx, text.c_str(), length);
      }
      return true;
    case SYC_PRE_SELECT:
    case SYC_SELECT:
    case SYC_COST_FCT:
    case SYC_CTRL_HNM:
      predoc_put_selection(ctx, item.kind, text.c_str(), length);
      return true;
    default:
      return false;
  }
}

}  // namespace

void predoc_dispatch(PredocCtx* ctx, SycItem* item, PredocOrigin origin) {
  SycTask* task = ctx->task;
  // Only items from commands are converted from text; the same kinds read from the input go
  // through the switch. A converted item is finished here and is not put itself.
  if (origin == PredocOrigin::command && convert_command(ctx, *item)) return;
  const bool inline_value = item->length == 0;
  switch (item->kind) {
    case SYC_NULL:
      SykStarved(task);
      return;
    // Dropped because predoc puts its own SYC_DIACR, made from the engine's accent switch, in
    // predoc_put_voice_items.
    case SYC_DIACR:
      return;
    case SYC_ALPHA:
      if (!inline_value) break;
      // The coding is taken over here and the item is not passed on. It lasts until the next voice
      // switch, where predoc_choose_coding sets the coding again.
      ctx->coding = SycItemValue(*item);
      predoc_update_convert(ctx);
      return;
    case SYC_VOX:
      switch_voice(ctx, item);
      return;
    case SYC_VOX_NAME:
      voice_by_name(ctx, *item);
      return;
    case SYC_SIG_FILE:
      audio_insert(ctx, item);
      return;
    case SYC_SGM:
      span_mark(ctx, item);
      return;
    case SYC_FLUSH:
    case SYC_NIP:
      // The buffered text must go out before the item, or the item would overtake text that stood
      // in front of it.
      predoc_flush(ctx);
      put(ctx, item);
      SykFlushed(task);
      return;
    case SYC_FIN:
      predoc_flush(ctx);
      SycPutFin(task, SycItemValue(*item));
      return;
    case F_SYC_C_DECODE_SPE:
      SycMsgWhere(task, kSource, __LINE__);
      SycMsg(task->engine, SYC_LVL_INTERVENTION, "item F_SYC_C_DECODE_SPE ignore.\n");
      return;
    case F_SYC_C_NONACC:
      if (!inline_value) break;
      ctx->unaccent = SycItemValue(*item) != 0;
      // SYC_PROMPT carries the opposite of the flag: a nonzero value sets unaccent and puts 0, a
      // zero value clears it and puts 1.
      put_value(ctx, SYC_PROMPT, ctx->unaccent ? 0 : 1);
      return;
    default:
      break;
  }
  // Reached by the kinds without a case, and by SYC_ALPHA and F_SYC_C_NONACC items that carry a
  // payload: they are passed on unchanged.
  put(ctx, item);
}
