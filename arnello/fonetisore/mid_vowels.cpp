/*
 * Lowers unmarked open vowels in one pass, keeping the length: p'EskE becomes p'Eske.
 */
#include "arnello/fonetisore/mid_vowels.h"

#include <cstring>

void ipho_close_unstressed_mid_vowels(char* transcription) {
  if (std::strcmp(transcription, "E") == 0 || std::strcmp(transcription, "O") == 0) return;
  for (char* at = transcription; *at != '\0'; ++at) {
    // At the first character, at[-1] would read before the buffer.
    const bool stressed = at != transcription && at[-1] == '\'';
    if (stressed) continue;
    if (*at == 'E') *at = 'e';
    if (*at == 'O') *at = 'o';
  }
}
