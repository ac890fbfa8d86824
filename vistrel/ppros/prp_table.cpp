// The phoneme table of the Polish prosody module, built into the module as
// text and parsed at open, and the output names of its rows.
#include <cstring>

#include "vistrel/ppros/prp_model.h"

namespace {

// The 39 two-character output names: one per row, then "# " for a code
// not in the table. r goes out as "rr".
constexpr char kOutputNames[] = "i I e a o u p b t d k k'g g'f v s z S Z s'z'x tsdztSdZTsDzm n n'N l rrw j # # ";
static_assert(sizeof kOutputNames == 2 * (PRP_TABLE_ROWS + 1) + 1);

constexpr int kRowLength = 13;  // code, four flags, the duration: the columns the parser reads

int digit(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

}  // namespace

// Each row: the code, the flags vc, ns, pl and x, the duration, and a
// comment with the notation and the code.
const char* const pprp_phoneme_table_text =
    // clang-format off
    "ph\tvc\tns\tpl\tx\tdur\t/* <- fields\t */\t\r\n"
    "\x69\t1\t0\t0\t0\t070\t/* i 105 0x69 */\r\n"
    "\x49\t1\t0\t0\t0\t070\t/* I 73 0x49 */\r\n"
    "\x65\t1\t0\t0\t0\t070\t/* e 101 0x65 */\r\n"
    "\x61\t1\t0\t0\t0\t065\t/* a 97 0x61 */\r\n"
    "\x6F\t1\t0\t0\t0\t065\t/* o 111 0x6F */\r\n"
    "\x75\t1\t0\t0\t0\t070\t/* u 117 0x75 */\r\n"
    "\x70\t0\t0\t1\t0\t055\t/* p 112 0x70 */\r\n"
    "\x62\t1\t0\t1\t0\t065\t/* b 98 0x62 */\r\n"
    "\x74\t0\t0\t1\t0\t055\t/* t 116 0x74 */\r\n"
    "\x64\t1\t0\t1\t0\t045\t/* d 100 0x64 */\r\n"
    "\x6B\t0\t0\t1\t0\t080\t/* k 107 0x6B */\r\n"
    "\x9D\t0\t0\t1\t0\t080\t/* k' 157 0x9D */\r\n"
    "\x67\t1\t0\t1\t0\t067\t/* g 103 0x67 */\r\n"
    "\xAA\t1\t0\t1\t0\t050\t/* g' 170 0xAA */\r\n"
    "\x66\t0\t0\t0\t0\t070\t/* f 102 0x66 */\r\n"
    "\x76\t1\t0\t0\t0\t056\t/* v 118 0x76 */\r\n"
    "\x73\t0\t0\t0\t0\t085\t/* s 115 0x73 */\r\n"
    "\x7A\t1\t0\t0\t0\t071\t/* z 122 0x7A */\r\n"
    "\x53\t0\t0\t0\t0\t080\t/* S 83 0x53 */\r\n"
    "\x5A\t1\t0\t0\t0\t064\t/* Z 90 0x5A */\r\n"
    "\x9E\t0\t0\t0\t0\t080\t/* s' 158 0x9E */\r\n"
    "\xA6\t1\t0\t0\t0\t080\t/* z' 166 0xA6 */\r\n"
    "\x78\t0\t0\t0\t0\t059\t/* x 120 0x78 */\r\n"
    "\x63\t0\t0\t1\t0\t070\t/* ts 99 0x63 */\r\n"
    "\x87\t1\t0\t1\t0\t080\t/* dz 135 0x87 */\r\n"
    "\x80\t0\t0\t1\t0\t060\t/* tS 128 0x80 */\r\n"
    "\xA9\t1\t0\t1\t0\t080\t/* dZ 169 0xA9 */\r\n"
    "\x8D\t0\t0\t1\t0\t080\t/* Ts 141 0x8D */\r\n"
    "\xA8\t1\t0\t1\t0\t080\t/* Dz 168 0xA8 */\r\n"
    "\x6D\t1\t1\t0\t0\t075\t/* m 109 0x6D */\r\n"
    "\x6E\t1\t1\t0\t0\t073\t/* n 110 0x6E */\r\n"
    "\xA4\t1\t1\t0\t0\t060\t/* n' 164 0xA4 */\r\n"
    "\x4E\t1\t1\t0\t0\t040\t/* N 78 0x4E */\r\n"
    "\x6C\t1\t0\t0\t0\t056\t/* l 108 0x6C */\r\n"
    "\x72\t1\t0\t0\t0\t045\t/* r 114 0x72 */\r\n"
    "\x77\t1\t0\t0\t0\t049\t/* w 119 0x77 */\r\n"
    "\x6A\t1\t0\t0\t0\t060\t/* j 106 0x6A */\r\n"
    "\x23\t1\t0\t0\t0\t100\t/* # 35 0x23 */\r\n";
// clang-format on

void pprp_read_phoneme_table(PolPhonemeRow table[PRP_TABLE_ROWS + 1], const char* text) {
  std::memset(table, 0, sizeof(PolPhonemeRow) * (PRP_TABLE_ROWS + 1));
  const char* line = std::strchr(text, '\n');
  for (int row = 0; row < PRP_TABLE_ROWS && line != nullptr; ++row) {
    ++line;
    if (std::strlen(line) < kRowLength) break;
    PolPhonemeRow& r = table[row];
    r.code = static_cast<unsigned char>(line[0]);
    r.vc = static_cast<uint8_t>(digit(line[2]));
    r.ns = static_cast<uint8_t>(digit(line[4]));
    r.pl = static_cast<uint8_t>(digit(line[6]));
    r.duration = static_cast<uint8_t>(digit(line[10]) * 100 + digit(line[11]) * 10 + digit(line[12]));
    line = std::strchr(line, '\n');
  }
}

int pprp_phoneme_row(unsigned char code, const PolPhonemeRow table[PRP_TABLE_ROWS + 1]) {
  for (int row = 0; row < PRP_TABLE_ROWS; ++row) {
    if (table[row].code == code) return row;
  }
  return PRP_TABLE_ROWS;
}

const char* pprp_output_name(int row) {
  if (row < 0 || row > PRP_TABLE_ROWS) row = PRP_TABLE_ROWS;
  return kOutputNames + 2 * row;
}
