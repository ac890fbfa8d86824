// Voices, text codings and language limits of predoc.
#include <cstring>

#include "front/predoc/predoc.h"
#include "global/appl/vox.h"

namespace {

enum : int32_t {
  kCodingDos = 0,
  kCodingIso1 = 8,
  kCodingIso2 = 9,
  kCodingIso6 = 13,
  kCodingArabtex = 23,
  kCodingOwnArabic = 24,
  kCodingCp866 = 25,
  kCodingCp1250 = 26,
  kCodingCp1251 = 27,
  kCodingCp1256 = 28,
  kCodingNone = SYC_VOX_CODING_NONE,
};

// Coding by -c choice ('d', 'a', other) for a language.
struct CodingRow {
  int32_t language;
  int32_t dos, arabtex, iso;
};
// Columns follow the struct: language, then the codings for choice 'd', for 'a' and for anything
// else. A language without a row gets kOtherCodings.
constexpr CodingRow kCodings[] = {
    {SYC_LNG_RUSSIAN, kCodingCp866, kCodingCp1251, kCodingCp1251},
    {SYC_LNG_POLISH, kCodingCp1250, kCodingIso2, kCodingIso2},
    {SYC_LNG_ARABIC, kCodingCp1256, kCodingArabtex, kCodingIso6},
};
// The -1 is never compared with a language, because coding_row returns this row only after its
// search has failed.
constexpr CodingRow kOtherCodings{-1, kCodingDos, kCodingIso1, kCodingIso1};

const CodingRow& coding_row(int language) {
  for (const CodingRow& row : kCodings) {
    if (row.language == language) return row;
  }
  return kOtherCodings;
}

// Guards the two per-voice arrays. A voice of -1, which switch_voice sets for a voice item with a
// payload, fails here, so the lookups below answer SYC_LNG_UNKNOWN and 0.
bool in_table(const PredocCtx* ctx, int voice) { return voice >= 0 && voice < ctx->voice_count; }

}  // namespace

int predoc_voice_language(const PredocCtx* ctx, int voice) {
  return in_table(ctx, voice) ? ctx->voice_language[voice] : SYC_LNG_UNKNOWN;
}

int predoc_voice_country(const PredocCtx* ctx, int voice) {
  return in_table(ctx, voice) ? ctx->voice_country[voice] : 0;
}

// Derived from ctx->voice and ctx->coding, so it must run again after either changes. A Russian
// voice with coding 25 converts, with 27 it does not.
void predoc_update_convert(PredocCtx* ctx) {
  const int c = ctx->coding;
  switch (predoc_voice_language(ctx, ctx->voice)) {
    case SYC_LNG_RUSSIAN:
      ctx->convert = c != kCodingNone && c != kCodingCp1251;
      break;
    case SYC_LNG_POLISH:
      ctx->convert = c != kCodingIso2;
      break;
    case SYC_LNG_ARABIC:
      ctx->convert = c != kCodingArabtex && c != kCodingOwnArabic;
      break;
    default:
      ctx->convert = c != kCodingNone && c != kCodingIso1;
      break;
  }
}

// ctx->voice must already hold the new voice. For a Polish voice, choice 'd' gives coding 26 and
// turns conversion on; the other choices give 9 and leave it off.
void predoc_choose_coding(PredocCtx* ctx) {
  const CodingRow& row = coding_row(predoc_voice_language(ctx, ctx->voice));
  ctx->coding = ctx->coding_choice == 'd' ? row.dos : ctx->coding_choice == 'a' ? row.arabtex : row.iso;
  predoc_update_convert(ctx);
}

void predoc_set_limits(PredocCtx* ctx) {
  const char* label = "# ";
  int word = 256;
  int sentence = 1024;
  // The limits follow open_voice, not the voice that the coding functions read, so a switch of
  // ctx->voice alone does not change them.
  switch (predoc_voice_language(ctx, ctx->open_voice)) {
    case SYC_LNG_GERMAN:
      label = ": ";
      break;
    case SYC_LNG_BRAZILIAN:
      sentence = 2000;
      label = "##";
      break;
    case SYC_LNG_DUTCH:
      sentence = 500;
      break;
    case SYC_LNG_FRENCH:
    case SYC_LNG_ITALIAN:
    case SYC_LNG_ENGLISH:
    case SYC_LNG_SPANISH:
    case SYC_LNG_RUSSIAN:
    case SYC_LNG_POLISH:
    case SYC_LNG_ARABIC:
      break;
    default:  // no language engine: short words and sentences
      word = 25;
      sentence = 500;
      break;
  }
  ctx->max_word = word;
  ctx->max_sentence = sentence;
  // Copies two characters and the terminator, so each label above must be exactly two characters
  // long.
  std::memcpy(ctx->silence_label, label, 3);
}

// Both items are put whatever the first put returns, and the smaller of the two results is handed
// back. ctx->coding must be chosen before the call, since SYC_ALPHA carries it.
int predoc_put_voice_items(PredocCtx* ctx) {
  SycItem diacr = SycItemMake(SYC_DIACR, predoc_accent_switch(ctx->task->engine) == 1 ? 1 : 0);
  const int first = SycPut(ctx->task, &diacr);
  SycItem alpha = SycItemMake(SYC_ALPHA, ctx->coding);
  const int second = SycPut(ctx->task, &alpha);
  return first < second ? first : second;
}
