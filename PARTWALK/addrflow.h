// Mailbox reader: the text of an address header (From, To ...) as
// speakable text: display names as written, bare addresses through the
// address normaliser, comments dropped, encoded words decoded.
#pragma once

#include <istream>
#include <ostream>

#include "PARTWALK/mailservices.h"

// Reads the header text from in into out in the mail language; returns 1.
int StreamReadMailbox(int language, s2tList* addressWords, std::istream& in, std::ostream& out);

// The older reader that nothing calls: no address-word list, whole-address
// tokens dropped, a lone carriage return written.
int StreamReadMailbox(int language, std::istream& in, std::ostream& out);

// The common loop of both readers.
int ReadMailboxTokens(int language, s2tList* addressWords, bool older, std::istream& in, std::ostream& out);
