// Printing the items of a mail reader for mailread.
#pragma once

#include <ostream>

class CMailReader;

// Walks the reader from its first item (detecting the language first when
// detect is set) and prints every item: a line "type name language", then
// its text and a line feed. Decoded audio and image data are shown by their
// size only. With utf8 the 8-bit texts are converted (ISO 8859-2 for Polish,
// ISO 8859-1 otherwise). Returns the number of items.
int print_items(CMailReader& reader, bool detect, bool utf8, std::ostream& out);
