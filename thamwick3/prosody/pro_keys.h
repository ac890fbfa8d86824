// Keys of the cells the prosody stages read and write.
//
// Cell keys are compared by address, so every stage must use these shared
// constants (inline variables have one address in the whole program), never
// a string literal of its own.
#pragma once

namespace pro_key {

// "items": a kept item's place among the incoming records (its slot in the
// module's ring), and its kind. The module reads the kind from the ring
// and writes only the slot; "type" names the kind for structures shown or
// built outside the module.
inline constexpr char unknown[] = "unknown";
inline constexpr char type[] = "type";

// "syntax": the form of a constituent.
inline constexpr char form[] = "form";

// "words" and "punctuation".
inline constexpr char text[] = "text";
inline constexpr char tag[] = "tag";
inline constexpr char stack_pos[] = "stack_pos";

// "syllables".
inline constexpr char lex_stress[] = "lex_stress";
inline constexpr char morpheme[] = "morpheme";

// "phonemes".
inline constexpr char label[] = "label";
inline constexpr char position[] = "position";
inline constexpr char phoneme[] = "phoneme";  // the label before the dialect mapping
inline constexpr char duration[] = "duration";

// Phrasing and prediction.
inline constexpr char break_index[] = "break_index";
inline constexpr char break_type[] = "break_type";
inline constexpr char syntax_index[] = "syntax_index";
inline constexpr char head[] = "head";
inline constexpr char strength[] = "strength";
inline constexpr char onset[] = "onset";
inline constexpr char lengthen[] = "lengthen";
inline constexpr char accent[] = "accent";
inline constexpr char boundary[] = "boundary";

// Pitch: the start value and up to three change points of a phoneme.
inline constexpr char f0[] = "f0";
inline constexpr char f1[] = "f1";
inline constexpr char f2[] = "f2";
inline constexpr char f3[] = "f3";
inline constexpr char pdur1[] = "pdur1";
inline constexpr char pdur2[] = "pdur2";
inline constexpr char pdur3[] = "pdur3";

}  // namespace pro_key
