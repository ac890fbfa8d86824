// ConvertToSpeech: one word of the sentence from its text (or the
// pre-processor's helper record) to its phonetic string, filed in the
// word's lex and in wordTrans with the category in the analysis's
// numbering.
#include <cstdlib>
#include <cstring>

#include "global/lib_ucs/ucs_search.h"
#include "global/lib_ucs/yyy_cell/hlp_keys.h"
#include "seilune/file2sp/f2s_phonetic.h"
#include "seilune/file2sp/f2s_transcribe.h"

namespace {

// The consonants of Windows-1252 text (both cases, and sharp s).
constexpr char kConsonants[] =
    "BCDFGHJKLMNPQRSTVWXZbcdfghjklmnpqrstvwxz\xC7\xE7\xD1\xF1\x8A\x9A\x8E\x9E\xD0\xF0\xDE\xFE\xDF";

// The tagger's categories 256..364 in the analysis's numbering.
int mapped_category(int category) {
  // Both bounds are inclusive; 279 lies in 278..280 and gives 12.
  struct Range {
    int analysis;
    int from;
    int to;
  };
  static constexpr Range kMap[] = {
      {3, 269, 270},   {4, 275, 275},   {5, 256, 256},   {5, 260, 260},   {5, 274, 274},   {5, 277, 277},
      {7, 330, 330},   {7, 343, 343},   {7, 347, 347},   {10, 271, 271},  {10, 314, 314},  {10, 318, 318},
      {10, 321, 321},  {10, 324, 324},  {12, 262, 263},  {12, 278, 280},  {12, 283, 283},  {12, 285, 286},
      {12, 289, 290},  {12, 297, 297},  {12, 300, 300},  {12, 303, 303},  {12, 305, 305},  {12, 308, 309},
      {12, 311, 311},  {12, 313, 313},  {12, 316, 317},  {12, 319, 320},  {12, 322, 322},  {12, 325, 326},
      {12, 329, 329},  {12, 332, 333},  {12, 337, 337},  {12, 344, 344},  {12, 346, 346},  {12, 348, 358},
      {12, 361, 361},  {12, 363, 363},  {15, 272, 272},  {19, 310, 310},  {29, 362, 362},  {54, 345, 345},
      {100, 284, 284}, {103, 327, 327}, {104, 328, 328}, {104, 364, 364}, {105, 287, 287}, {111, 323, 323},
      {114, 267, 267}, {114, 331, 331}, {116, 293, 293}, {119, 288, 288}, {121, 258, 258}, {121, 265, 265},
      {121, 298, 298}, {121, 341, 341}, {124, 257, 257}, {124, 273, 273}, {124, 292, 292}, {124, 294, 294},
      {124, 296, 296}, {124, 299, 299}, {124, 301, 301}, {124, 312, 312}, {124, 336, 336}, {124, 339, 339},
      {131, 264, 264}, {131, 295, 295}, {133, 335, 335}, {135, 291, 291}, {144, 259, 259}, {160, 268, 268},
      {160, 338, 338}, {170, 266, 266}, {170, 360, 360}, {180, 302, 302}, {180, 306, 307}, {180, 359, 359},
      {181, 304, 304}, {182, 261, 261}, {187, 281, 281}, {188, 282, 282}, {192, 276, 276}, {197, 315, 315},
      {216, 340, 340}, {216, 342, 342}, {233, 334, 334},
  };
  for (const Range& r : kMap) {
    if (category >= r.from && category <= r.to) return r.analysis;
  }
  // A category outside the table keeps its low byte, so 104 stays 104. The table's own results
  // also fit a byte, which is what file_word stores.
  return category & 0xFF;
}

// The leading decimal digits of a text (16 bits; 0 without a digit).
uint16_t leading_digits(const char* text) {
  unsigned value = 0;
  // Cutting to 16 bits after each digit keeps the sum from overflowing on long digit runs; a tag
  // that begins with 270 gives 270, and 70000 wraps to 4464.
  for (const char* p = text; *p >= '0' && *p <= '9'; ++p) value = (value * 10 + static_cast<unsigned>(*p - '0')) & 0xFFFF;
  return static_cast<uint16_t>(value);
}

// Lowers the accented capitals that code page 437 has, for example É (0x90) to é (0x82). Ç stays
// because text_from_helper turns ç into 0x80, so both cases share one code.
uint8_t lower_cp437(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A' + 'a');
  switch (c) {
    case 0x80: return 0x80;  // ç stays at its own place
    case 0x90: return 0x82;
    case 0x8E: return 0x84;
    case 0x8F: return 0x86;
    case 0x92: return 0x91;
    case 0x99: return 0x94;
    case 0x9A: return 0x81;
    case 0xA5: return 0xA4;
    default: return c;
  }
}

// Clears the word's record and unlinks it, so helper_of returns null for the word afterwards. The
// record count goes back to 0 when the highest numbered record is released, whatever lower ones
// still hold.
void release_helper(F2sContext* context, int w) {
  const int h = context->wordHlp[w];
  if (h < 0 || h >= F2S_HLP_RECORDS) return;
  cell_clear(context->hlpCells[h]);
  context->wordHlp[w] = -1;
  if (h == context->hlpCount - 1) context->hlpCount = 0;
}

cell* helper_of(const F2sContext* context, int w) {
  const int h = context->wordHlp[w];
  return h >= 0 && h < F2S_HLP_RECORDS ? context->hlpCells[h] : nullptr;
}

// The word's text from its helper record (step 2.2).
void text_from_helper(F2sWord& word, const char* s, cell* c) {
  // Tested on the uncut text before the conversion, because kConsonants holds Windows-1252 codes.
  const bool mark = std::strlen(s) > 1 && ucs_all_consonants(s, kConsonants);
  char cut[36];
  // word.text has 36 bytes including its length, which leaves 35 characters.
  std::strncpy(cut, s, 35);
  cut[35] = '\0';
  char text[F2S_PSTR_SIZE];
  f2s_to_cp437(cut, text, sizeof text);
  PStrFromC(word.text, 36, text);
  for (int p = 1; p <= word.text[0]; ++p) {
    const uint8_t ch = word.text[p] == 0x87 ? 0x80 : word.text[p];
    word.text[p] = lower_cp437(ch);
  }
  // The two marks need room: 33 characters plus 2 fill the 35 places. SNCF becomes two spell marks
  // and sncf, with length 6.
  if (mark && word.text[0] <= 33) {
    std::memmove(word.text + 3, word.text + 1, word.text[0]);
    word.text[1] = word.text[2] = F2S_SPELL_MARK;
    word.text[0] = static_cast<uint8_t>(word.text[0] + 2);
  }
  // An elided word loses its apostrophe here: l' becomes l.
  if (word.text[0] > 0 && PStrLast(word.text) == '\'') --word.text[0];
  if (cell_get_value_type(Lng_HLP_ucase, c) != 0) word.flags = static_cast<uint16_t>(cell_iget(Lng_HLP_ucase, c) & 0xFF);
}

void empty_phone(PhoneRec* phone) { *phone = PhoneRec{0, 0, "", 0}; }

void file_word(F2sWordTrans& trans, const F2sWord& word, const PStr* phonetic, int category) {
  PStrCopy(trans.text, word.text);
  trans.text[trans.text[0] + 1] = 0;
  // The 251 bytes of trans.phonetic hold the length, up to 249 phonemes and the closing zero.
  const int n = phonetic[0] > 249 ? 249 : phonetic[0];
  std::memcpy(trans.phonetic + 1, phonetic + 1, static_cast<size_t>(n));
  trans.phonetic[0] = static_cast<uint8_t>(n);
  trans.phonetic[n + 1] = 0;
  trans.category = static_cast<uint16_t>(category & 0xFF);
  trans.flags = static_cast<uint16_t>(word.flags & 0xFF);
  empty_phone(&trans.phone);
  trans.itemMarks = word.itemMarks;
}

}  // namespace

void ReportAllocError(SycProcess* process, const char* where) {
  SycMsg(process, SYC_LVL_ATTENTION, "[X%d]file2sp malloc Error in: %s\n", 9, where);
}

// Words must be converted from left to right, since each call wipes the filed phonetic strings of
// the words after w. A record without Lng_HLP_xsc supplies the text and is released at once; a
// record with it stays linked until its phonetic string has been transcoded. word.category keeps
// the tagger's number, and the mapped one goes into wordTrans.
void ConvertToSpeech(SycProcess* process, int w, F2sContext* context) {
  std::memset(context->workText, 0, F2S_PSTR_SIZE);
  F2sWord& word = context->words[w];
  if (cell* c = helper_of(context, w)) {
    if (const char* tag = cell_pget(Lng_HLP_tag, c)) word.category = leading_digits(tag);
    const char* s = cell_pget(Lng_HLP_word, c);
    if (cell_pget(Lng_HLP_xsc, c) == nullptr && s != nullptr) {
      text_from_helper(word, s, c);
      release_helper(context, w);
    }
  }
  // Looked up again because the record may just have been released; c is then null and the word is
  // transcribed from its text alone.
  cell* c = helper_of(context, w);
  const char* xsc = c != nullptr ? cell_pget(Lng_HLP_xsc, c) : nullptr;
  // Runs even when the helper has a phonetic string, because its result becomes prevNumberClass;
  // workText is then overwritten with the transcoded string.
  const int number_class = F2sTranscribeWord(process, context, xsc);
  if (c != nullptr) {
    if (xsc != nullptr) {
      uint8_t out[F2S_PSTR_SIZE];
      const int n = TranscodePhonetic(out, xsc);
      context->workText[0] = static_cast<uint8_t>(n);
      std::memcpy(context->workText + 1, out, static_cast<size_t>(n));
    }
    if (cell_get_value_type(Lng_HLP_ucase, c) != 0) word.flags = static_cast<uint16_t>(cell_iget(Lng_HLP_ucase, c) & 0xFF);
    if (const char* tag = cell_pget(Lng_HLP_tag, c)) word.category = leading_digits(tag);
    release_helper(context, w);
  }
  context->prevNumberClass = number_class;
  // A string left from an earlier sentence is not replaced: the call stops with status 0x10 and
  // files nothing for the word.
  if (word.lex) {
    ReportAllocError(process, "transcri, ConvertToSpeech (pas libre)");
    context->status = 0x10;
    return;
  }
  word.lex = f2s_lex_new(context->workText);
  file_word(context->wordTrans[w], word, context->workText, mapped_category(word.category));
  for (int k = w + 1; k < F2S_WORDS; ++k) context->wordTrans[k].phonetic[0] = context->wordTrans[k].phonetic[1] = 0;
  for (int k = w - 1; k >= 0; --k) {
    F2sWordTrans& trans = context->wordTrans[k];
    // An earlier word with no phonetic string filed gets a string of one F2S_MARK, so its place is
    // no longer empty.
    if (trans.phonetic[0] == 0) {
      const PStr item[2] = {1, F2S_MARK};
      file_word(trans, context->words[k], item, context->words[k].category);
      // file_word keeps the low byte of category and flags; the full values are put back here, so
      // a tagger category of 270 does not end up as 14.
      trans.category = context->words[k].category;
      trans.flags = context->words[k].flags;
      if (k != 0) {
        context->wordTrans[k - 1].itemMarks = 0;
        // Cleared in words as well as in wordTrans: if word k - 1 is empty too, the next turn
        // files it from words and would bring the old value back.
        context->words[k - 1].itemMarks = 0;
      }
    }
    // The records of all words before w are released, whether or not their strings had to be
    // filled in.
    release_helper(context, k);
  }
}
