// The word splitter module ini: the third module of the front end, behind
// predoc. On the voices of a language engine it cuts every text item into
// words (SYC_PTM_WORD) and separators (SYC_PTM_SEPR, one per run of
// blanks), joining a word hyphenated at a line end with its continuation;
// other items pass through in order. On other voices everything passes
// through untouched.
#pragma once

#include <cstdint>

#include "global/syc/sykimpl.h"

inline constexpr int INI_WORD_SIZE = 257;  // pending word and its NUL
inline constexpr int INI_READ_SIZE = 512;  // work buffer: pending word and what is read behind it

// Split states besides the word reader's codes.
enum : char { INI_STATE_NONE = 0, INI_STATE_EXCEPTION = 3, INI_STATE_HYPHEN = '+' };
// Codes of ini_read_word besides the blank that ended the word.
enum : int { INI_END_OF_TEXT = 5, INI_HYPHEN = '+', INI_AT_LIMIT = 124 };

// The task's own data, run by the module kit (global/syc/sycmodkit.h).
struct IniCtx {
  SycTask* task;
  int32_t open_voice;
  int32_t voice_active[MAX_SYC_VOX];  // 1: the channel uses the voice and its language is split
  int32_t active;                     // the current voice's entry
  char word[INI_WORD_SIZE];           // the pending word
  char state;
  int32_t max_word;
  int32_t voice_language[MAX_SYC_VOX];
  int32_t voice_count;  // entries of the two tables above
  int32_t pending;      // bytes of the current text item not yet read

  static constexpr const char* kSource = "front/pretrait/syc_ptm";
  // Takes the channel's voices; the module has no options.
  bool Open(SycTask* owner, int32_t* voices, int argc, char** argv);
  // One read step: the next item, or the next piece of the current text.
  void Step(SycTask* owner);
  // Clear and reset drop the pending word; a voice index sets the splitting.
  int Intr(SycTask* owner, int code, void* argument);
};

// The module's registry row (descriptor text "ini").
SycModuleDesc ini_module_desc();

// Reads the word at text (at most limit characters) into word (capacity
// limit + 1); *consumed: the characters it took. Returns INI_END_OF_TEXT,
// INI_HYPHEN (the word ends with "-" right before the end of the text or a
// line end, has more than one character and fewer than limit),
// INI_AT_LIMIT (limit characters and no blank yet), or the blank that ended
// the word.
int ini_read_word(const char* text, char* word, int* consumed, int limit);

// Splits the next piece of the current text item (ctx->pending bytes of its
// payload are still on the input): one read of at most INI_READ_SIZE bytes
// behind the pending word, so that no turn writes more items than the next
// task's ring can hold.
void ini_split(IniCtx* ctx);
// Writes the pending word with its separator and empties it.
void ini_flush_word(IniCtx* ctx);
