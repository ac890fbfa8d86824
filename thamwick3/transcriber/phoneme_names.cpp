// The names of characters and the number words.
#include "thamwick3/transcriber/phoneme_names.h"

#include "thamwick3/transcriber/phoneme.h"

namespace {

// A British text and the American one, null when it is the same.
struct Name {
  // Null only in the rows left empty: 97 to 122 of the character table, and 0 and 1 of the tens.
  // Those rows must not reach pick, because phoneme_append reads the result without a null check.
  const char* british;
  // Null falls back to the British text, as for A. An empty string would count as an American form
  // and be picked, leaving the name silent. Z has both: "z * e d | " and "z * ii | ".
  const char* american;
};

// The result points into a string literal, so a caller may keep it as long as the program runs and
// must not free or change it.
const char* pick(const Name& name, int country) {
  // A country value other than PHONEME_AMERICAN takes the British text, so an unknown one still
  // yields a word. 5 gives "f * ai v | " for both countries, while 0 gives "z * i@ . r ou | " or,
  // for the American, "z * i . r ou | ".
  return country == PHONEME_AMERICAN && name.american != nullptr ? name.american : name.british;
}

// Indexed by the character; the lower-case letters (97 to 122) are named
// by their upper-case rows.
constexpr Name kCharNames[128] = {
    {"n * uh l | ", nullptr},
    {"s t ~ aa t | @ v | h * e d . @ r | ", "s t ~ aa t | @ v | h * e d . @@ | "},
    {"s t ~ aa t | @ v | t * e k s t | ", nullptr},
    {"~ e n d | @ v | t * e k s t | ", nullptr},
    {"~ e n d | @ v | t r a n z . m * i . sh n | ", "~ e n d | @ v | t r ah n s . m * i . sh n | "},
    {"i ng . k w * ai @ r | ", "i ng . k w * ai r | "},
    {"@ k . n * o . l i jh | ", nullptr},
    {"b * e l | ", nullptr},
    {"b * a k . s p ei s | ", nullptr},
    {"h ~ o . r i . z * o n . t l | t * a b | ", nullptr},
    {"l * ai n . f ii d | ", nullptr},
    {"v * @@ . t i . k l | t ~ a b | ", nullptr},
    {"f * oo m . f ii d | ", "f * oo r m . f ii d | "},
    {"k * a . r i jh | r i . t ~ @@ n | ", nullptr},
    {"sh ~ i f t | * au t | ", nullptr},
    {"sh ~ i f t | * i n | ", nullptr},
    {"d ~ ei . t @ | l * i ng k | i . s k ~ ei p | ", nullptr},
    {"d i . v * ai s | k @ n . t r ~ ou l | w * uh n | ", nullptr},
    {"d i . v * ai s | k @ n . t r ~ ou l | t * uu | ", nullptr},
    {"d i . v * ai s | k @ n . t r ~ ou l | th r * ii | ", nullptr},
    {"d i . v * ai s | k @ n . t r ~ ou l | f * oo r | ", nullptr},
    {"n * e . g @ t . i v | @ k . n * o . l i jh | ", nullptr},
    {"s * i ng . k r @ . n ai z | ", nullptr},
    {"~ e n d | t * e k s t | b l * o k | ", nullptr},
    {"k * a n . s l | ", nullptr},
    {"~ e n d | @ v | m * ii . d i@ m | ", "~ e n d | @ v | m * ii . d ii @ m | "},
    {"s * uh b . s t i . t y uu t | ", "s * uh b . s t i . t uu t | "},
    {"i . s k * ei p | ", nullptr},
    {"f * ii l d | s * e . p @ . r ~ ei t . @ r | ", "f * ii l d | s * e . p @ . r ~ ei t . @@ | "},
    {"g r * uu p | s * e . p @ . r ~ ei t . @ r | ", "g r * uu p | s * e . p @ . r ~ ei t . @@ | "},
    {"r * e . k oo d | s * e . p @ . r ~ ei t . @ r | ", "r * e . k @@ d | s * e . p @ . r ~ ei t . @@ | "},
    {"y * uu . n i t | s * e . p @ . r ~ ei t . @ r | ", "y * uu . n i t | s * e . p @ . r ~ ei t . @@ | "},
    {"s p * ei s | ", nullptr},                                    // blank
    {"~ e k s . k l @ m . * ei . sh n | m ~ aa k | ", nullptr},     // !
    {"d * uh . b l | k w ~ ou t | ", nullptr},                     // double quote
    {"h * a sh | ", nullptr},                                      // number sign
    {"d * o . l @ r | ", "d * o . l @@ | "},                       // $
    {"p @ . s * e n t | ", "p @@ . s * e n t | "},                 // %
    {"@ n d | ", nullptr},                                         // &
    {"@ . p * o s . t r @ . f ii | ", nullptr},                    // apostrophe
    {"* ou . p @ n | p @ . r * e n . th @ . s i s | ", nullptr},   // (
    {"k l * ou s | p @ . r * e n . th @ . s i s | ", nullptr},     // )
    {"* a s . t @ . r i s k | ", nullptr},                         // asterisk
    {"p l * uh s | ", nullptr},                                    // +
    {"k * o . m @ | ", nullptr},                                   // ,
    {"m * ai . n @ s | ", nullptr},                                // -
    {"d * o t | ", nullptr},                                       // .
    {"s l * a sh | ", nullptr},                                    // /
    {"z * i@ . r ou | ", "z * i . r ou | "},                       // 0
    {"w * uh n | ", nullptr},                                      // 1
    {"t * uu | ", nullptr},                                        // 2
    {"th r * ii | ", nullptr},                                     // 3
    {"f * oo r | ", nullptr},                                      // 4
    {"f * ai v | ", nullptr},                                      // 5
    {"s * i k s | ", nullptr},                                     // 6
    {"s * e . v n | ", nullptr},                                   // 7
    {"* ei t | ", nullptr},                                        // 8
    {"n * ai n | ", nullptr},                                      // 9
    {"k * ou . l @ n | ", nullptr},                                // :
    {"s ~ e . m ii . k * ou . l @ n | ", nullptr},                 // ;
    {"l * e s . dh @ n | ", nullptr},                              // less-than
    {"* ii . k w @ l z | ", nullptr},                              // =
    {"g r * ei t . @ . dh @ n | ", "g r * ei t . @@ . dh @ n | "},  // greater-than
    {"k w * e s . ch @ n | m ~ aa k | ", nullptr},                 // ?
    {"* a t | ", nullptr},                                         // at sign
    {"* ei | ", nullptr},                                          // A
    {"b * ii | ", nullptr},                                        // B
    {"s * ii | ", nullptr},                                        // C
    {"d * ii | ", nullptr},                                        // D
    {"* ii | ", nullptr},                                          // E
    {"* e f | ", nullptr},                                         // F
    {"jh * ii | ", nullptr},                                       // G
    {"* ei ch | ", nullptr},                                       // H
    {"* ai | ", nullptr},                                          // I
    {"jh * ei | ", nullptr},                                       // J
    {"k * ei | ", nullptr},                                        // K
    {"* e l | ", nullptr},                                         // L
    {"* e m | ", nullptr},                                         // M
    {"* e n | ", nullptr},                                         // N
    {"* ou | ", nullptr},                                          // O
    {"p * ii | ", nullptr},                                        // P
    {"k y * uu | ", nullptr},                                      // Q
    {"* aa r | ", "* aa | "},                                      // R
    {"* e s | ", nullptr},                                         // S
    {"t * ii | ", nullptr},                                        // T
    {"y * uu | ", nullptr},                                        // U
    {"v * ii | ", nullptr},                                        // V
    {"d * uh . b l . y ~ uu | ", nullptr},                         // W
    {"* e k s | ", nullptr},                                       // X
    {"w * ai | ", nullptr},                                        // Y
    {"z * e d | ", "z * ii | "},                                   // Z
    {"l * e f t | b r ~ a . k i t | ", "l * e f t | b r ~ a . k @ t | "},   // left bracket
    {"b * a k . s l a sh | ", nullptr},                                     // backslash
    {"r * ai t | b r ~ a . k i t | ", "r * ai t | b r ~ a . k @ t | "},     // right bracket
    {"k * a . r i t | ", "k * a . r @ t | "},                               // circumflex
    {"* uh n . d @ . s k ~ oo r | ", "* uh n . d @@ . s k ~ oo r | "},      // underscore
    {"s * i ng . g l | k w ~ ou t | ", nullptr},                            // grave accent
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},                     // a to m
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},                     // n to z
    {"l * e f t | b r ~ ei s | ", nullptr},                                 // left brace
    {"v * @@ . t i . k l | b ~ aa r | ", "v * @@ . t i . k l | b ~ aa | "},  // vertical bar
    {"r * ai t | b r ~ ei s | ", nullptr},                                  // right brace
    {"t * i l . d @ | ", nullptr},                                          // tilde
    {"d i . l * ii t | ", nullptr},                                         // delete
};

// Indexed by the number itself. Rows 0 to 9 repeat the texts of the digit rows in the character
// table: a lone 5 is named from there, the 5 of 25 from here, so a change to one table must be
// made in the other to keep them alike. A row dropped by mistake still compiles: the later words
// move down one and the last row becomes null.
constexpr Name kUnits[20] = {
    {"z * i@ . r ou | ", "z * i . r ou | "},
    {"w * uh n | ", nullptr},
    {"t * uu | ", nullptr},
    {"th r * ii | ", nullptr},
    {"f * oo r | ", nullptr},
    {"f * ai v | ", nullptr},
    {"s * i k s | ", nullptr},
    {"s * e . v n | ", nullptr},
    {"* ei t | ", nullptr},
    {"n * ai n | ", nullptr},
    {"t * e n | ", nullptr},
    {"i . l * e . v n | ", nullptr},
    {"t w * e l v | ", nullptr},
    {"th @@ . t * ii n | ", nullptr},
    {"f oo . t * ii n | ", "f oo r . t * ii n | "},
    {"f i f . t * ii n | ", nullptr},
    {"s i k s . t * ii n | ", nullptr},
    {"s ~ e . v n . t * ii n | ", nullptr},
    {"ei t . * ii n | ", nullptr},
    {"n ai n . t * ii n | ", nullptr},
};

// Indexed by the tens digit, so 40 uses row 4. Rows 0 and 1 hold null pointers and only keep the
// others at their index; 10 to 19 are whole words in kUnits. Each text closes its own word, so 42
// comes out as two: "f * oo . t ii | t * uu | ".
constexpr Name kTens[10] = {
    {},
    {},
    {"t w * e n . t ii | ", nullptr},
    {"th * @@ . t ii | ", nullptr},
    {"f * oo . t ii | ", "f * oo r . t ii | "},
    {"f * i f . t ii | ", nullptr},
    {"s * i k s . t ii | ", nullptr},
    {"s * e . v n . t ii | ", nullptr},
    {"* ei t . ii | ", nullptr},
    {"n * ai n . t ii | ", nullptr},
};

// A row with two forms rather than a plain literal like the hundred and thousand words, because
// this word differs by country.
constexpr Name kMillion = {"m ~ i . l i@ n | ", "m ~ i . l y @ n | "};

}  // namespace

// Gives a non-null text for each of the 256 byte values: the mask keeps the index below 128 and
// the fold keeps it out of the empty rows 97 to 122. The order matters: 0xE1 must first become
// 0x61, a, before the range test can see it and turn it into 0x41, the row of A.
const char* phoneme_char_name(unsigned char byte, int country) {
  // A byte with the top bit set takes the name of the character 128 below it: 0xB1 is named as
  // 0x31, the digit 1.
  unsigned char c = byte & 0x7f;
  // Without this step a lower-case letter would reach a row whose two pointers are null.
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
  return pick(kCharNames[c], country);
}

// Outside 0 to 19 the result is an empty string, not null, so appending it adds nothing. 0 is in
// range and gives the word for zero: a caller that has already said a larger part must stop at a
// zero remainder, as phoneme_spell_number does, or 20 would end with a spoken zero.
const char* phoneme_unit_word(int n, int country) { return n >= 0 && n < 20 ? pick(kUnits[n], country) : ""; }
// Takes the tens digit, not the number: 7 for 70 to 79.
const char* phoneme_tens_word(int tens, int country) {
  // The lower bound is 2 because rows 0 and 1 are null; they give an empty string here like any
  // other value out of range.
  return tens >= 2 && tens < 10 ? pick(kTens[tens], country) : "";
}
// The same text as the character table has for a hyphen, so -5 comes out alike as a number and as
// a symbol followed by a digit.
const char* phoneme_minus_word() { return "m * ai . n @ s | "; }
// One text serves both countries. It follows a unit word of 1 to 9: 300 gives "th r * ii | h ~ uh
// n . d r @ d | ".
const char* phoneme_hundred_word() { return "h ~ uh n . d r @ d | "; }
// Follows the count of thousands, which may be several words itself: 21000 gives the words of 20
// and 1, then this one.
const char* phoneme_thousand_word() { return "th ~ au . z n d | "; }
// The largest scale word there is: where long can hold it, 2000000000000 is said as 2, million,
// million.
const char* phoneme_million_word(int country) { return pick(kMillion, country); }
// Joins a remainder below 100 to the larger part, as in 105 or 1005. The ampersand's name has the
// same text.
const char* phoneme_and_word() { return "@ n d | "; }
