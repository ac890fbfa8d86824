// The audio output module waveout (see syc_wvo.h): entries, item loop and
// interrupts.
#include "ecoute/waveout/syc_wvo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/bounded.h"
#include "base/byteio.h"
#include "ecoute/waveout/wvo_format.h"
#include "ecoute/waveout/wvo_options.h"

namespace {

// Moves synthesis items to the channel's audio output, at most one per Step. Step reads an item
// and handle_item passes it to the code for its kind; when the output has no room, the handler
// parks the item in held and sets pending. Later Steps poll wait_done and replay held before they
// read again, which keeps the stream in order. Intr works on the same context, and its clear and
// reset drop held and pending together.
constexpr const char* kSource = WaveoutCtx::kSource;
constexpr int kVolumeParam = SAP_SET_GAIN;  // 20
constexpr int kAudioNotifParam = MOD_VOLUM;  // 12
constexpr int kAudioNotifCode = 4;
constexpr int kSignalHeaderRateOffset = 0;
constexpr int kSignalHeaderCodingOffset = 20;
constexpr int kCodingLinear = 3;
constexpr int kCodingHnm = 120;
constexpr int kWpPrefixLength = 3;  // "WP:"

void report(SycTask* task, int line, int level, const char* text) {
  SycMsgWhere(task, kSource, line);
  SycMsg(task->engine, level, "%s", text);
}

// Gives a freshly read item its own copy of its payload; held items already
// own theirs.
const uint8_t* payload_of(WaveoutCtx* ctx, SycItem* item, bool fresh, int* size) {
  *size = 0;
  // An item of length 0 carries only its value, so callers get a null payload and size 0, the same
  // answer as when the copy fails.
  if (item->length == 0) return nullptr;
  if (fresh && SycKeep(ctx->task, item) <= 0) return nullptr;
  *size = SycItemSize(*item);
  return SycItemPayload(*item);
}

void wait_for(WaveoutCtx* ctx, int kind) {
  ctx->pending = true;
  ctx->pending_kind = kind;
}

// Keeps the item for a later try once the output has room.
void hold(WaveoutCtx* ctx, SycItem* item) {
  // Ownership of the payload moves to held. The caller's item becomes a null item, so the release
  // at the end of handle_item cannot give back the block that the retry still needs.
  ctx->held = *item;
  *item = SycItem{SYC_NULL, 0, 0};
  wait_for(ctx, WVO_PENDING_ROOM);
}

void drop_held(WaveoutCtx* ctx) {
  if (ctx->held.kind != SYC_NULL) SycRelease(ctx->task, &ctx->held);
  ctx->held = SycItem{SYC_NULL, 0, 0};
  ctx->held_scaled = false;
}

// Out-of-range values are clamped first. The offset runs from -100 at volume 0 to 0 at full: 16384
// gives (409600 >> 13) - 100 = -50. Full volume is a case of its own because the shift would round
// it down to -1.
void set_volume(WaveoutCtx* ctx, int v) {
  v = std::clamp(v, 0, WVO_FULL_VOLUME);
  ctx->gain_offset = v == WVO_FULL_VOLUME ? 0 : ((v * 25) >> 13) - 100;
  ctx->volume = v;
  const int32_t payload = v;
  SycNotifyMaster(ctx->task, kVolumeParam, 0, SYC_MSG_NOTIF, sizeof payload, &payload);
}

// --- item handlers ---------------------------------------------------------

void on_silence(WaveoutCtx* ctx, SycItem* item) {
  const int ms = SycItemValue(*item);
  if (!ctx->output_enabled || ms <= 0) return;
  if (ctx->coded) {
    if (!ctx->dest->PutCoded(*item)) hold(ctx, item);
    return;
  }
  // Long silences go out in pieces, so that the output never waits for a
  // whole silence to fit.
  const int piece = std::min(ms, WVO_MAX_SILENCE_PIECE_MS);
  if (!ctx->dest->PutSilence(piece)) {
    hold(ctx, item);
    return;
  }
  ctx->dest->IADPump();
  // The rest goes back as a shorter silence: 1200 ms sends 500 and holds 700, the retry sends 500
  // and holds 200, and the last retry sends 200.
  if (ms > piece) {
    item->value = ms - piece;
    hold(ctx, item);
  }
}

void on_signal(WaveoutCtx* ctx, SycItem* item, bool fresh) {
  if (!ctx->output_enabled) return;
  int size;
  const uint8_t* payload = payload_of(ctx, item, fresh, &size);
  if (payload == nullptr) return;
  // The payload is the item's own block of 16-bit samples.
  auto* samples = reinterpret_cast<int16_t*>(SycItemPayload(*item));
  const int count = size / WVO_SAMPLE_BYTES;
  // A refused signal was already scaled in its own block, so scaling it again on the retry would
  // lower it twice. It keeps the volume of its first try even if the volume changes meanwhile.
  const bool scaled = !fresh && ctx->held_scaled;
  if (!scaled && ctx->volume != WVO_FULL_VOLUME) wvo_apply_volume(samples, count, ctx->volume);
  ctx->held_scaled = false;
  if (!ctx->dest->PutLinear(samples, count)) {
    hold(ctx, item);
    ctx->held_scaled = true;
    return;
  }
  ctx->dest->IADPump();
}

void on_signal_header(WaveoutCtx* ctx, SycItem* item, bool fresh) {
  int size;
  const uint8_t* payload = payload_of(ctx, item, fresh, &size);
  // The coding field must lie wholly inside the payload; a shorter header changes nothing.
  if (payload == nullptr || size < kSignalHeaderCodingOffset + 4) return;
  const int32_t coding = kvx::load_native<int32_t>(payload + kSignalHeaderCodingOffset);
  if (coding != kCodingLinear && coding != kCodingHnm) {
    // From here the silence, signal and coded handlers drop their items, while notifications still
    // reach the output.
    ctx->output_enabled = false;
    report(ctx->task, __LINE__, SYC_LVL_ATTENTION, "No 16 bits linear coding: output disabled\n");
  }
  ctx->coded = coding == kCodingHnm;
  // Samples of another rate than the output's would play at the wrong
  // speed and be paced wrongly: the channel's -n does not fit the voice.
  const int32_t voice_rate = kvx::load_native<int32_t>(payload + kSignalHeaderRateOffset);
  if (coding == kCodingLinear && voice_rate > 0 && voice_rate != ctx->rate && !ctx->rate_warned) {
    ctx->rate_warned = true;
    SycMsgWhere(ctx->task, kSource, __LINE__);
    SycMsg(ctx->task->engine, SYC_LVL_ATTENTION,
           "waveout: the voice's samples are at %d Hz, the output at %d Hz (option -n)\n", voice_rate, ctx->rate);
  }
}

void on_file(WaveoutCtx* ctx, SycItem* item, bool fresh) {
  int size;
  const uint8_t* payload = payload_of(ctx, item, fresh, &size);
  if (payload != nullptr) {
    kvx::bounded_copy_n(ctx->file_name, WVO_FILE_NAME_MAX + 1, reinterpret_cast<const char*>(payload),
                        static_cast<size_t>(size));
  } else {
    // Without a payload, the name is the four bytes of the item's value in memory order; the fifth
    // byte keeps it terminated.
    char inline_name[5] = {};
    kvx::store_native<int32_t>(inline_name, SycItemValue(*item));
    kvx::bounded_copy(ctx->file_name, sizeof ctx->file_name, inline_name);
  }
  // The file itself is not played here; the output drains before it.
  wait_for(ctx, WVO_PENDING_DRAIN);
}

void on_notification(WaveoutCtx* ctx, SycItem* item, bool fresh) {
  if (item->length == 0) {
    ctx->dest->Notif(IAD_EVENT_VALUE, SycItemValue(*item), nullptr, 0);
    return;
  }
  int size;
  const uint8_t* payload = payload_of(ctx, item, fresh, &size);
  if (payload == nullptr) return;
  char text[WVO_NOTIF_TEXT_MAX + 1];
  kvx::bounded_copy_n(text, sizeof text, reinterpret_cast<const char*>(payload),
                      static_cast<size_t>(std::min(size, WVO_NOTIF_TEXT_MAX)));
  // Only texts with this prefix become client events: "WP:42" sends 42. Any other text is dropped.
  if (std::strncmp(text, "WP:", kWpPrefixLength) == 0) {
    const long value = std::strtol(text + kWpPrefixLength, nullptr, 10);
    ctx->dest->Notif(IAD_EVENT_CLIENT, static_cast<int>(value), nullptr, 0);
  }
}

void on_coded(WaveoutCtx* ctx, SycItem* item, bool fresh) {
  int size;
  // Called for its effect, not its result: a fresh item must own its data before it is handed over
  // or held.
  payload_of(ctx, item, fresh, &size);
  if (ctx->output_enabled && !ctx->dest->PutCoded(*item)) hold(ctx, item);
}

void handle_item(WaveoutCtx* ctx, SycItem* item, bool fresh) {
  SycTask* task = ctx->task;
  switch (item->kind) {
    case SYC_NULL:
      SykStarved(task);
      return;
    case SYC_SIL:
      on_silence(ctx, item);
      break;
    case SYC_PHO_SYNC:
      if (item->length != 0) {
        int size;
        const uint8_t* payload = payload_of(ctx, item, fresh, &size);
        if (payload != nullptr) ctx->dest->Notif(IAD_EVENT_PHONEME, 0, payload, size);
      }
      break;
    case SYC_SIG:
      on_signal(ctx, item, fresh);
      break;
    case SYC_C_SIG:
      on_signal_header(ctx, item, fresh);
      break;
    case SYC_SIG_FILE:
      on_file(ctx, item, fresh);
      break;
    case SYC_PARAM:
      // The value packs the parameter number in its upper 16 bits and the setting in the lower 16;
      // numbers other than the volume's are ignored.
      if ((SycItemValue(*item) >> 16) == kVolumeParam) set_volume(ctx, SycItemValue(*item) & 0xFFFF);
      break;
    case SYC_NOTIF:
      on_notification(ctx, item, fresh);
      break;
    case SYC_FLUSH:
      // The wait only takes hold at the next Step, so the text-end event below is handed over
      // before the output has drained.
      if (!ctx->coded) wait_for(ctx, WVO_PENDING_DRAIN);
      ctx->dest->Notif(IAD_EVENT_TEXT_END, SycItemValue(*item), nullptr, 0);
      break;
    case SYC_NIP:
      wait_for(ctx, WVO_PENDING_ROOM);
      break;
    case SYC_FIN:
      SycPutFin(task, SycItemValue(*item));
      break;
    case SYC_HNM_QUANT_TAB:
      ctx->coded = true;
      on_coded(ctx, item, fresh);
      break;
    case SYC_HNM_SIG:
      on_coded(ctx, item, fresh);
      break;
    default:  // control records (57), SYC_SGM, SYC_NOP and everything else
      break;
  }
  SycRelease(task, item);
}

// One waiting step; true once the module may read again.
bool wait_done(WaveoutCtx* ctx) {
  // Coded output is polled once for either kind of wait, but the answer only counts for a drain; a
  // wait for room ends after that one call.
  if (ctx->coded) {
    const bool must_wait = ctx->dest->WaitCoded();
    return ctx->pending_kind == WVO_PENDING_ROOM || !must_wait;
  }
  // An empty output ends both kinds of wait, whereas mere room is not enough for a drain.
  const int answer = ctx->dest->WaitRoom(ctx->pending_kind == WVO_PENDING_DRAIN);
  return answer == IAD_EMPTY || (ctx->pending_kind == WVO_PENDING_ROOM && answer == IAD_ROOM);
}

}  // namespace

bool WaveoutCtx::Open(SycTask* owner, int32_t* /*voices*/, int argc, char** argv) {
  SycProcess* engine = owner->engine;
  WvoOptions options{WVO_DEFAULT_RATE, WAVE_FORMAT_PCM};
  if (!wvo_read_options(owner, argc, argv, &options)) return false;
  // A coding the output cannot produce (G.721) fails here, whatever the
  // channel.
  if (wvo_block_size(options.coding) != 0) dest = SycOpenAudio(engine, options.rate, options.coding);
  // Reached both when the coding has no block size, so that no output was requested, and when the
  // request itself failed.
  if (dest == nullptr) {
    SycMsgWhere(owner, kSource, __LINE__);
    SycMsg(engine, SYC_LVL_PERTE, "Erreur d'initialisation Audio Destination Object(%d,%d), module %s \n",
           options.rate, options.coding, "waveout");
    return false;
  }
  task = owner;
  output_enabled = true;
  paused = false;
  pending = false;
  pending_kind = 0;
  file_name[0] = '\0';
  gain_offset = 0;
  volume = WVO_FULL_VOLUME;
  held = SycItem{SYC_NULL, 0, 0};
  held_scaled = false;
  coded = false;
  rate = options.rate;
  coding = options.coding;
  rate_warned = false;
  return true;
}

void WaveoutCtx::Step(SycTask* owner) {
  if (paused) {
    SykStarved(owner);
    return;
  }
  if (pending) {
    if (!wait_done(this)) return;
    // Cleared before the held item is replayed, because a second refusal sets it again through
    // hold.
    pending = false;
    if (pending_kind == WVO_PENDING_DRAIN) file_name[0] = '\0';
    if (held.kind != SYC_NULL) {
      SycItem item = held;
      // held is emptied first so that hold can refill it. held_scaled is left alone, since
      // on_signal still has to read it. Passing false for fresh avoids a second copy of the
      // payload.
      held = SycItem{SYC_NULL, 0, 0};
      handle_item(this, &item, false);
      return;
    }
  }
  SycItem item = SycGet(owner);
  handle_item(this, &item, true);
}

WaveoutCtx::~WaveoutCtx() {
  if (task != nullptr) drop_held(this);
}

int WaveoutCtx::Intr(SycTask* owner, int code, void* argument) {
  switch (code) {
    case SYC_INT_PAUSE:
      paused = dest != nullptr;
      return 1;
    case SYC_INT_RESUME:
      if (paused) {
        if (dest != nullptr) {
          paused = false;
        } else {
          report(owner, __LINE__, SYC_LVL_INTERVENTION, "reprise de sortie audio impossible\n");
        }
      }
      return 1;
    case SYC_INT_PARAM: {
      if (argument == nullptr) return 0;
      int16_t param[2];
      std::memcpy(param, argument, sizeof param);
      if (param[0] == kAudioNotifParam) {
        // The unsigned cast stops a negative setting from spreading its sign into the upper half;
        // the setting is then repeated in both halves, so 0x4000 becomes 0x40004000.
        const uint32_t v = static_cast<uint16_t>(param[1]);
        dest->AudioNotif(kAudioNotifCode, static_cast<int>(v | (v << 16)));
        return 1;
      }
      if (param[0] == kVolumeParam) {
        set_volume(this, param[1]);
        return 1;
      }
      return 0;
    }
    case SYC_INT_CLEAR:
    case SYC_INT_RESET:
      pending = false;
      pending_kind = 0;
      file_name[0] = '\0';
      drop_held(this);
      dest->Reset();
      // A clear keeps the current volume. A reset restores full volume directly, without the
      // notification that set_volume sends to the master.
      if (code == SYC_INT_RESET) {
        volume = WVO_FULL_VOLUME;
        gain_offset = 0;
      }
      return 1;
    default:
      return 0;
  }
}

SycModuleDesc waveout_module_desc() { return syc::ModuleRow<WaveoutCtx>("waveout"); }
