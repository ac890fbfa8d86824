// Conversions between UTF-8 and the 8-bit codings of the mail library's
// texts: ISO 8859-1 (Western languages) and ISO 8859-2 (Polish).
#pragma once

#include <string>

enum class MailCoding { kLatin1, kLatin2 };

// The Unicode code point of an 8-bit character.
unsigned int latin_to_unicode(unsigned char c, MailCoding coding);
// The 8-bit character of a code point; -1 when the coding has none.
int unicode_to_latin(unsigned int code, MailCoding coding);

// 8-bit text to UTF-8.
std::string latin_to_utf8(const std::string& text, MailCoding coding);
// UTF-8 text to 8-bit; false (and out unspecified) when the text is not
// valid UTF-8 or holds a character the coding lacks.
bool utf8_to_latin(const std::string& text, MailCoding coding, std::string& out);
