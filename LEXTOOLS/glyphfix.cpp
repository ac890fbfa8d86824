// Encoded-word decoder.
#include "LEXTOOLS/glyphfix.h"

#include "LEXTOOLS/b64write.h"
#include "LEXTOOLS/glyphscan.h"

namespace {

int hex_value(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

}  // namespace

int CGlyphfix::StreamDecodeacc(std::istream& in, std::ostream& out) {
  MailNullStream discard;
  accdFlexLexer scanner(in, discard);
  int count = 0;
  try {
    // Once the output has failed nothing more can be written: stop there.
    for (int token; out && (token = scanner.yylex()) != kAccEnd;) {
      const char* text = scanner.YYText();
      const int len = scanner.YYLeng();
      switch (token) {
        case kAccText:
          out.write(text, len);
          count += len;
          break;
        case kAccEscape:
          out.put(static_cast<char>(hex_value(text[1]) * 16 + hex_value(text[2])));
          count += 1;
          break;
        case kAccBase64:
          count += write_base64(text, len, out);
          break;
        case kAccBlank:
          out.put(' ');
          count += 1;
          break;
        case kAccNewline:
          out.put('\n');
          count += 2;
          break;
        default:
          break;
      }
    }
  } catch (const MailScanError&) {
    // the scanner could not go on: what was decoded so far stands
  }
  return count;
}
