// The quality of the mid vowels outside the stress: standard Italian
// opens e and o only under the stress, so every open E or O of a
// transcription that the stress mark does not stand before is closed.
#pragma once

// Closes, in place, every E and O of a NUL-terminated transcription that
// does not follow the stress mark "'". A transcription without a mark (a
// function word that runs on into the next word) has no stressed vowel and
// is closed throughout, unless it is that one vowel alone (è, the verb).
void ipho_close_unstressed_mid_vowels(char* transcription);
