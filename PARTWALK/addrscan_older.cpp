// The older mailbox reader, kept with the scanner it was written for.
#include "PARTWALK/addrflow.h"

int StreamReadMailbox(int language, std::istream& in, std::ostream& out) {
  return ReadMailboxTokens(language, nullptr, true, in, out);
}
