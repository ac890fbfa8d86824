// The phoneme code of the French analysis: the transcoding of the
// pre-processor's upper-case notation (A, AN", ES", CH" ...) into phoneme
// bytes, and the phonological transformation rules that correct a word's
// transcription in workText after the letter-to-sound rules.
//
// Phoneme bytes: a e i o u j w and the consonants b d f g k l m n p r s t v
// z stand for themselves; {AE} back a, {AB} open e, {AF} schwa, {B0}
// optional schwa, {AA} closed eu, {AC} open oe, {AD} open o, {B5} u of
// lune, {B4} {B2} {B3} {B1} the nasals an in on un, {BA} the semi-vowel of
// huit, {B6} sh, {B7} zh, {B8} gn, {B9} ng, G N P R T Z the liaison
// consonants. Marks: ' | \ ; - and {CE}.
#pragma once

#include <cstdint>

struct F2sContext;
struct SycProcess;

inline constexpr uint8_t F2S_PH_SCHWA = 0xAF;
inline constexpr uint8_t F2S_PH_MUTE = 0xB0;     // optional schwa
inline constexpr uint8_t F2S_PH_OPEN_E = 0xAB;
inline constexpr uint8_t F2S_PH_LUNE_U = 0xB5;

// The join mark of the notation: it writes nothing and keeps the phonemes
// on its sides apart where written together they would read as one ("N+Y"
// n j, not gn; "N+G" n g; "W+AI\"" w and open e, not wa).
inline constexpr char F2S_NOTATION_JOIN = '+';

// Transcodes the notation text into phoneme bytes in out (room for 255
// bytes, zero-ended); at most 254 bytes are written. The bytes written;
// dropped, when given, counts the characters that gave nothing (the join
// mark aside).
int TranscodePhonetic(uint8_t* out, const char* text, int* dropped = nullptr);
// The notation of one phoneme byte ("" for a byte of no phoneme).
const char* F2sPhonemeNotation(uint8_t phoneme);
// True when the notations of the two phonemes written together do not read
// back as the two (they need the join mark between them).
bool F2sNotationNeedsJoin(uint8_t first, uint8_t second);

// The transformation rules, each on context->workText (traced with traceP
// when they change it).
void TransformRule1(SycProcess* process, F2sContext* context);
void TransformRule2_3(SycProcess* process, F2sContext* context);
void TransformRule4(SycProcess* process, F2sContext* context);
void TransformRule5(SycProcess* process, F2sContext* context);
void TransformRule6(SycProcess* process, F2sContext* context);
void TransformRule7(SycProcess* process, F2sContext* context);
void TransformRule8(SycProcess* process, F2sContext* context);
void TransformRule9(SycProcess* process, F2sContext* context);
void TransformRule10(SycProcess* process, F2sContext* context);
void TransformRule11(SycProcess* process, F2sContext* context);

// All of them in the order of the letter-to-sound path (1, 2_3, 4 ... 11),
// or only 7, 8, 9 and 10 (after a lexicon hit that follows a prefix).
void F2sTransformAll(SycProcess* process, F2sContext* context);
void F2sTransformAfterPrefix(SycProcess* process, F2sContext* context);
