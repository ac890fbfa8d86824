// bpsd, the prosody module of Brazilian Portuguese: it collects the word
// records (SYC_BRZ_HLP) of a sentence from bfon, has the voice's prosody
// model give every phoneme a duration and an F0 contour, and writes them as
// SYC_PHO items with pauses (SYC_PHO "##" and SYC_SIL); every other item
// keeps its place among the phonemes.
#pragma once

#include <cstdint>
#include <vector>

#include "cariotta/common/bra_word.h"
#include "cariotta/prosod/psd_phone.h"
#include "global/syc/sykimpl.h"

inline constexpr const char* BPSD_DESCRIPTOR = "bpsd   1.0     08/01/99 (prosody - brazilian)";
inline constexpr int BPSD_HELD_ITEMS = 1200;
inline constexpr int BPSD_POSITIONS = 10000;
inline constexpr int BPSD_STATUS = 2032;
inline constexpr int BPSD_LONG_PAUSE = 256;  // a pause this long is sent as 255 ms and a silence

// The SYC_PHO payload of a phoneme: its name's first two characters, the
// contour's first F0 and one point per segment. A segment longer than 255
// ms or whose pitch change lies outside -127..127 is cut into points that
// fit (at most SYC_PHO_MAX_POINTS in all); a phoneme without a contour is
// one flat segment at last_pitch. Returns the payload's length.
int bpsd_pho_payload(const psd_phone& phone, int last_pitch, uint8_t* out);
// The payload of a pause of the given milliseconds (at most 255).
int bpsd_pause_payload(int ms, uint8_t* out);
inline constexpr int BPSD_PHO_BYTES = 8 + 4 * 10;

// The word of a valid SYC_BRZ_HLP record: its text, class and stress, its
// phoneme tokens (cut at blanks, at most three characters each) and its
// syllables (cut at "-", then at blanks).
bra_word* bpsd_record_word(const uint8_t* record);

SycModuleDesc bpsd_module_desc();
