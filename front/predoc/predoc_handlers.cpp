// Handlers that finish the items of the embedded commands.
#include <cstring>
#include <initializer_list>

#include "front/predoc/predoc_cmd.h"
#include "front/predoc/predoc_number.h"
#include "global/appl/vox.h"

namespace {

constexpr const char* kSource = "front/predoc/predoc_handlers";
constexpr const char* kWordSeparators = " \t\r\n\v\f";

int32_t set_low_half(int32_t value, int32_t low) {
  return static_cast<int32_t>((static_cast<uint32_t>(value) & 0xFFFF0000u) | (static_cast<uint32_t>(low) & 0xFFFFu));
}

// Keeps the kind that make_argument_item took from the row, but replaces a payload with an inline
// value.
void make_value(PredocCommand& command, int32_t value) {
  command.item = SycItemMake(command.item.kind, value);
}

// The first word of text: its start and length.
template <typename Char>
Char* first_word(Char* text, size_t* length) {
  // Text that is empty or holds only separators gives length 0 and a pointer to its terminator.
  // The template keeps the caller's constness, so predoc_handle_file_name can write into the word
  // it gets back.
  Char* start = text + std::strspn(text, kWordSeparators);
  *length = std::strcspn(start, kWordSeparators);
  return start;
}

bool starts_with_any(const char* word, std::initializer_list<const char*> prefixes) {
  for (const char* p : prefixes) {
    if (std::strncmp(word, p, std::strlen(p)) == 0) return true;
  }
  return false;
}

// A file name a client may name: a relative path with no ".." component and
// no control byte.
bool safe_relative_path(const char* name, size_t length) {
  if (length == 0 || name[0] == '/') return false;
  for (size_t i = 0; i < length; ++i) {
    // Unsigned, so that bytes from 0x80 up do not turn negative and count as control bytes.
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F) return false;
  }
  for (size_t start = 0; start < length;) {
    const char* slash = static_cast<const char*>(std::memchr(name + start, '/', length - start));
    const size_t end = slash != nullptr ? static_cast<size_t>(slash - name) : length;
    // Only a whole component of two dots is refused: "a/../b" fails, while "a..b" and "..." pass.
    if (end - start == 2 && name[start] == '.' && name[start + 1] == '.') return false;
    start = end + 1;
  }
  return true;
}

bool is_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Setting bit 0x20 folds upper case into lower case: 'B' becomes 'b', which gives 11. The
  // character must have passed is_hex.
  return (c | 0x20) - 'a' + 10;
}

// Besides every kind a command makes (the command table's own kinds, whose
// values and payloads only the commands' handlers check): the voice by
// name, the codings of the chain (language, prosody, phones, units,
// signal: a module that reads one it does not own stops working on the
// rest of the text), the synthesisers' unit and signal records, and the
// items that make the dispatcher flush the buffer it is scanning.
constexpr int kRawRefused[] = {
    SYC_VOX_NAME, SYC_LANG, SYC_C_SEX, SYC_C_PRO, SYC_C_PHO, SYC_C_UAC, SYC_C_SIG, SYC_C_SIG_FILE,
    SYC_UAC, SYC_DUT_HLP, SYC_DVF_HLP, SYC_SIG,
    SYC_UAC_ID, SYC_UAC_ID2, SYC_UAC_REF, SYC_UAC_FAC, SYC_MULTI_LAYER, SYC_SLCTUAC, SYC_SLCTUND,
    SYC_UAC_COST, SYC_UAC_PROSO, SYC_UAC_BDD, SYC_HNM_QUANT_TAB, SYC_HNM_SIG, SYC_FLUSH, SYC_NIP, SYC_FIN,
};

}  // namespace

int predoc_coding_by_name(const char* word) {
  struct Name {
    // Unused places are null pointers, which the search loop skips.
    const char* prefixes[4];
    // These numbers must stay equal to the coding constants in predoc_coding.cpp, since the value
    // made from them is compared there.
    int coding;
  };
  // Compared by their leading characters, in this order.
  const Name names[] = {
      {{"iso8859-2", "ISO8859-2"}, 9},
      {{"iso8859-6", "ISO8859-6"}, 13},
      {{"iso", "ISO"}, 8},
      {{"dos", "DOS"}, 0},
      {{"cp1251", "CP1251"}, 27},
      {{"cp1250", "CP1250", "cpw1250", "CPW1250"}, 26},
      {{"cp866", "CP866"}, 25},
      {{"cp1256", "CP1256", "cpm1256", "CPM1256"}, 28},
      {{"arabtex", "ArabteX", "ARABTEX"}, 23},
      {{"qarabtex", "QarabteX", "QARABTEX"}, 24},
  };
  // The first matching prefix wins, so the longer iso names must stay ahead of "iso": "iso8859-2"
  // gives 9, while "iso8859-1" falls through to 8.
  for (const Name& n : names) {
    for (const char* prefix : n.prefixes) {
      if (prefix != nullptr && std::strncmp(word, prefix, std::strlen(prefix)) == 0) return n.coding;
    }
  }
  // Failure is -1 because 0 is a real coding, the one for "dos".
  return -1;
}

// Resolves the first word of text to a voice this channel can use, or reports the reason and
// returns -1. It serves both the SYC_VOX_NAME item and the \vox command; what names the caller in
// the message.
int predoc_voice_by_name(PredocCtx* ctx, const char* text, const char* what) {
  size_t length;
  const char* word = first_word(text, &length);
  char name[PREDOC_VOICE_NAME_MAX + 1];
  // A longer name is cut to fit the buffer, and the lookup then uses the cut name.
  if (length > PREDOC_VOICE_NAME_MAX) length = PREDOC_VOICE_NAME_MAX;
  std::memcpy(name, word, length);
  name[length] = '\0';
  // An empty name would be the engine's current voice, which need not be a
  // voice of this channel: it switches nothing.
  const int voice = length > 0 ? vox_index(ctx->task->engine, name) : -1;
  const char* refusal = nullptr;
  if (length == 0) {
    refusal = "sans nom de voix";
  } else if (voice < 0) {
    refusal = "voix inconnue";
  } else if (voice >= MAX_SYC_VOX || ctx->voice_usable[voice] == 0) {
    refusal = "voix non servie par ce canal";
  }
  if (refusal == nullptr) return voice;
  SycMsgWhere(ctx->task, kSource, __LINE__);
  SycMsg(ctx->task->engine, SYC_LVL_ATTENTION, "%s{%s} : %s, la voix courante est conservee.\n", what, name, refusal);
  return -1;
}

bool predoc_raw_kind_allowed(int kind) {
  if (kind == SYC_NULL) return false;
  for (int refused : kRawRefused) {
    if (kind == refused) return false;
  }
  // Searching the command table itself means that a kind added there is refused here at once,
  // without a second list to maintain.
  const PredocCmdDesc* table = predoc_command_table();
  for (int row = 0; row < PREDOC_CMD_ROWS; ++row) {
    if (table[row].kind == kind) return false;
  }
  return true;
}

bool predoc_handle_coding_name(PredocCommand& command) {
  size_t length;
  const char* word = first_word(command.argument, &length);
  if (length == 0) return false;
  // Cutting the word to 15 characters cannot change the match, as the longest prefix in
  // predoc_coding_by_name has 9.
  char name[16];
  const size_t n = length < sizeof name - 1 ? length : sizeof name - 1;
  std::memcpy(name, word, n);
  name[n] = '\0';
  const int coding = predoc_coding_by_name(name);
  if (coding < 0) return false;
  make_value(command, coding);
  return true;
}

bool predoc_handle_negate(PredocCommand& command) {
  const int32_t value = static_cast<int32_t>(command.item.value);
  // The lower half is read as a signed 16-bit number and the upper half is kept: 0x00030005
  // becomes 0x0003FFFB. The value -32768 has no positive counterpart in 16 bits and stays as it
  // is.
  make_value(command, set_low_half(value, -static_cast<int16_t>(value & 0xFFFF)));
  return true;
}

// Turns a change of speed in percent into a change of duration in percent. A speed of +25 gives
// 10000 / 125 - 100 = -20, and -50 gives +100.
bool predoc_handle_relative_speed(PredocCommand& command) {
  int32_t v;
  // A change of -100 would divide by zero. The sum is formed in 64 bits so that it cannot overflow
  // for a very large argument.
  if (!predoc_read_decimal(command.argument, &v) || static_cast<int64_t>(v) + 100 == 0) return false;
  const double factor = 10000.0 / (static_cast<double>(v) + 100.0) - 100.0;
  // The cast drops the fraction: +50 gives -33.3 and so -33. With a divisor of at least 1 in size,
  // the result lies between -10100 and 9900 and fits the lower half.
  make_value(command, set_low_half(MOD_DUREE << 16, static_cast<int32_t>(factor)));
  return true;
}

// Speed and duration are reciprocal percentages: 125 gives 80. Integer division drops the
// fraction, so 150 gives 66, and a speed above 10000 gives 0. Zero is refused because it would
// divide by zero.
bool predoc_handle_absolute_speed(PredocCommand& command) {
  int32_t v;
  if (!predoc_read_decimal(command.argument, &v) || v == 0) return false;
  make_value(command, set_low_half(SET_DUREE << 16, 10000 / v));
  return true;
}

// Converts an amount with an optional unit to milliseconds; blanks may stand between the two, and
// an amount without a known unit is taken as milliseconds. "2mn" gives 120000.
bool predoc_handle_duration(PredocCommand& command) {
  const char* text = command.argument + std::strspn(command.argument, " \t\n");
  int32_t amount = 0;
  const char* end = text;
  if (predoc_parse_int(text, false, &amount, &end) == PredocNumber::overflow) return false;
  end += std::strspn(end, " \t\n");
  // The multiplication is done in 64 bits so that the range test below sees the true product:
  // 36000 minutes are 2160000000 ms, above INT32_MAX, and are refused.
  int64_t ms = amount;
  if (std::strncmp(end, "ms", 2) == 0) {
    // milliseconds
  } else if (std::strncmp(end, "mn", 2) == 0) {
    ms *= 60000;
  } else if (end[0] == 's') {
    ms *= 1000;
  }
  if (ms < INT32_MIN || ms > INT32_MAX) return false;
  make_value(command, static_cast<int32_t>(ms));
  return true;
}

bool predoc_handle_voice_name(PredocCommand& command) {
  const int voice = predoc_voice_by_name(command.ctx, command.argument, "PREDOC: \\vox");
  // predoc_voice_by_name has already reported the reason. Returning false means that no item is
  // made, so the current voice stays.
  if (voice < 0) return false;
  make_value(command, voice);
  return true;
}

bool predoc_handle_file_name(PredocCommand& command) {
  size_t length;
  char* word = first_word(command.argument, &length);
  if (!safe_relative_path(word, length)) return false;
  // Ends the name inside the argument buffer, at the latest on its existing terminator. Anything
  // after the first word is dropped, and the payload length of length + 1 includes this zero byte.
  word[length] = '\0';
  command.item = SycItemWithPayload(SYC_SIG_FILE, static_cast<int16_t>(length + 1), word);
  return true;
}

// Compares only the beginning of the argument, so "accent" also gives 1. Leading blanks are not
// skipped and make the word unknown, which drops the item.
bool predoc_handle_accent_word(PredocCommand& command) {
  const char* word = command.argument;
  if (starts_with_any(word, {"acc", "Acc"})) {
    make_value(command, 1);
  } else if (starts_with_any(word, {"non", "NON"})) {
    make_value(command, 0);
  } else {
    return false;
  }
  return true;
}

bool predoc_handle_number(PredocCommand& command) {
  int32_t number;
  if (!predoc_read_decimal(command.argument, &number)) return false;
  // A nonzero number becomes an inline value. Zero keeps the item as make_argument_item built it.
  if (number != 0) {
    make_value(command, number);
    return true;
  }
  return command.argument_length > 0;  // the text itself is the payload
}

// Reads a kind, a comma, a length, an optional comma and then hex bytes. The length chooses the
// form of the item: 0 makes an inline value, a larger one a payload.
bool predoc_handle_raw_item(PredocCommand& command) {
  const char* p = command.argument;
  int32_t kind;
  int32_t length;
  const char* end;
  if (predoc_parse_int(p, true, &kind, &end) != PredocNumber::ok) return false;
  p = end + std::strspn(end, " \t\n\r\v\f");
  if (*p != ',') return false;
  if (predoc_parse_int(p + 1, true, &length, &end) != PredocNumber::ok) return false;
  p = end + std::strspn(end, " \t\n\r\v\f");
  if (*p == ',') ++p;
  // The range of kind is tested before the casts to int16_t below, which could otherwise turn a
  // large number into another, refused kind.
  if (kind < INT16_MIN || kind > INT16_MAX || !predoc_raw_kind_allowed(kind) || length < 0) return false;

  // The decoded bytes overwrite the argument from its start: each takes at
  // least one character of it.
  auto* bytes = reinterpret_cast<unsigned char*>(command.argument);
  int count = 0;
  // Takes one or two hex digits per byte, with blanks allowed between bytes: "1 2" gives 01 02,
  // and "123" gives 12 03. The first other character ends the list, at the latest the terminator.
  for (;;) {
    p += std::strspn(p, " \t\n\r\v\f");
    if (!is_hex(*p)) break;
    int byte = hex_value(*p++);
    if (is_hex(*p)) byte = byte * 16 + hex_value(*p++);
    bytes[count++] = static_cast<unsigned char>(byte);
  }
  if (length == 0) {
    unsigned char word[4] = {};
    // Missing bytes stay 0 and bytes after the fourth are ignored. The lowest byte comes first, so
    // "34 12" gives 0x1234.
    std::memcpy(word, bytes, static_cast<size_t>(count < 4 ? count : 4));
    const uint32_t value = word[0] | (word[1] << 8) | (word[2] << 16) | (static_cast<uint32_t>(word[3]) << 24);
    command.item = SycItemMake(static_cast<int16_t>(kind), static_cast<int32_t>(value));
  } else {
    // The payload never exceeds the bytes really given: a declared length of 8 with 2 bytes gives
    // 2, and a length of 3 with 5 bytes gives 3.
    const int size = length < count ? length : count;
    // No bytes means no item, since an item of length 0 would be read as an inline value.
    if (size == 0) return false;
    command.item = SycItemWithPayload(static_cast<int16_t>(kind), static_cast<int16_t>(size), bytes);
  }
  return true;
}
