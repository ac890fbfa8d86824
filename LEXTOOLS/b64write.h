// Decoding the Base64 text of an encoded word straight to a stream.
#pragma once

#include <ostream>

// Decodes len bytes of Base64 text with the application's decoder and writes
// the bytes to out; returns the number written (0 when the text decodes to
// nothing or the decoder fails).
int write_base64(const char* text, int len, std::ostream& out);
