// Mailbox reader.
#include "PARTWALK/addrflow.h"

#include <string>

#include "LEXTOOLS/b64write.h"
#include "LEXTOOLS/normaddr.h"
#include "PARTWALK/addrscan.h"
#include "PARTWALK/maildata.h"

namespace {

// Turns the tokens of the address scanner into speakable text, in one loop that serves both
// readers. Two flags carry the state: named tells that text came since the last address, and
// skipping holds back output while an address that follows a name goes by. An address without a
// name before it is read out. The end of a route or a whole address clears both flags, so the next
// mailbox starts afresh.
constexpr size_t kTokenSize = 256;  // an address is read from at most 255 bytes

// Expects a digit or a capital A to F: 'E' gives 14.
int hex_value(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

}  // namespace

int ReadMailboxTokens(int language, s2tList* addressWords, bool older, std::istream& in, std::ostream& out) {
  const int row = mail_row(language);
  bool named = false;    // a name or other text was written since the last address
  bool skipping = false;  // inside a route address that follows a name
  auto write = [&out](const char* text, size_t n) { out.write(text, static_cast<std::streamsize>(n)); };
  mbxdFlexLexer scanner(in, out);
  try {
    for (int token; (token = scanner.yylex()) != kMbxEnd;) {
      const char* text = scanner.YYText();
      const size_t len = static_cast<size_t>(scanner.YYLeng());
      switch (token) {
        case kMbxRouteStart:
          skipping = named;
          break;
        case kMbxRouteEnd:
          named = skipping = false;
          break;
        case kMbxAddress: {
          if (older) break;
          // A whole address may come without "<" before it, so the choice between name and address
          // is made here too.
          skipping = named;
          const std::string address(text, len < kTokenSize ? len : kTokenSize - 1);
          char reading[CNormaddr::kResultSize];
          CNormaddr().normaddr_run(language, address.c_str(), reading, addressWords);
          if (!skipping) out << reading;
          named = skipping = false;
          break;
        }
        case kMbxBlank:
          if (!skipping) out.put(' ');
          break;
        case kMbxText:
          named = true;
          if (!skipping && (older || !(len == 1 && text[0] == '\r'))) write(text, len);
          break;
        case kMbxQuoted:
          named = true;
          // Leaves out the delimiter at each end, so the token must be at least two characters
          // long.
          if (!skipping) write(text + 1, len - 2);
          break;
        case kMbxPoint:
          if (!skipping) out << replace_point[row];
          break;
        case kMbxAt:
          if (!skipping) out << replace_at[row];
          break;
        case kMbxDash:
          named = true;
          if (!skipping) out << replace_dash[row];
          break;
        case kMbxBase64:
          named = true;
          write_base64(text, static_cast<int>(len), out);
          break;
        case kMbxEscape:
          named = true;
          // Skips the "=" at text[0]: "=E9" gives 14 * 16 + 9 = 233.
          out.put(static_cast<char>(hex_value(text[1]) * 16 + hex_value(text[2])));
          break;
        default:
          break;
      }
    }
  } catch (const MailScanError&) {
    // the scanner could not go on: what was read so far stands
  }
  // Also returned when the scanner gave up early, so the result does not tell whether the header
  // was read to its end.
  return 1;
}

int StreamReadMailbox(int language, s2tList* addressWords, std::istream& in, std::ostream& out) {
  return ReadMailboxTokens(language, addressWords, false, in, out);
}
