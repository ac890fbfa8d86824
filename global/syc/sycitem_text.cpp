// The one-line text form of items, used by the engine's traces and by the
// output side of the "plain" external line.
//
// Every count, offset and string read from a payload is checked against the
// payload's size; the line never exceeds SYC_TEXT_LINE_SIZE - 1 characters.
#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstring>

#include "base/byteio.h"
#include "global/syc/sycitemtext.h"
#include "global/syc/sycengine.h"

namespace {

// Renders an item as text in the engine's text_line buffer, so the returned line lasts until the
// next item is rendered on that engine. item_to_text gathers the item, its name and its payload in
// a Ctx and picks a renderer by kind, by whether there is a payload, and by the wish for depth.
// Renderers read through Payload, whose numeric reads give 0 outside the payload, and write
// through Line, which cuts at the buffer's end and remembers that it did. What has no rendering of
// its own falls back to size and address, or to the plain number.
constexpr int kNameWidth = 16;
// Compared in add_cell with the worst-case length of a key=value cell, in which every character of
// the value is escaped.
constexpr int kCellLimit = 336;

// The line being built in the engine's buffer.
class Line {
 public:
  // The buffer stays the caller's and must hold SYC_TEXT_LINE_SIZE bytes. From here on m_len is at
  // most kCap - 1 and m_buf[m_len] is the terminator; the append methods rely on both.
  explicit Line(char* buffer) : m_buf(buffer) { m_buf[0] = '\0'; }

  // Same result as addf("%s", text), without the format machinery.
  void add(const char* text) {
    // A line that has reached kCap - 1 characters is marked full even when the text is empty, as
    // addf does.
    if (m_len + 1 >= kCap) {
      m_full = true;
      return;
    }
    add_bytes(text, std::strlen(text));
  }
  // Appends n bytes, as many as fit.
  void add_bytes(const char* text, size_t n) {
    // One byte is kept for the terminator. The inner min keeps the unsigned subtraction from
    // wrapping to a huge room.
    const size_t room = kCap - 1 - std::min(m_len, kCap - 1);
    const size_t k = std::min(n, room);
    std::memcpy(m_buf + m_len, text, k);
    m_len += k;
    m_buf[m_len] = '\0';
    // Text that fits exactly does not mark the line full; losing at least one byte does.
    if (k < n) m_full = true;
  }
  // Same result as addf("%-*s", width, text).
  void add_padded(const char* text, int width) {
    if (m_len + 1 >= kCap) {
      m_full = true;
      return;
    }
    const size_t n = std::strlen(text);
    add_bytes(text, n);
    // A text longer than the width is neither cut nor padded, so a long name pushes the rest of
    // the line to the right.
    for (size_t i = n; i < static_cast<size_t>(std::max(width, 0)); ++i) add_char(' ');
  }
  void add_char(char c) {
    if (m_len + 1 < kCap) {
      m_buf[m_len++] = c;
      m_buf[m_len] = '\0';
    } else {
      m_full = true;
    }
  }
  void addf(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (m_len + 1 >= kCap) {
      m_full = true;
      return;
    }
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(m_buf + m_len, kCap - m_len, format, ap);
    va_end(ap);
    // After a format error m_len is unchanged, so the next append starts at the same place.
    if (n < 0) return;
    // vsnprintf returns the length the whole text would have had, not what it stored. With 10
    // bytes left and n = 12 it stores 9 characters and the terminator, so m_len must go to kCap -
    // 1 and not forward by 12.
    if (static_cast<size_t>(n) >= kCap - m_len) {
      m_full = true;
      m_len = kCap - 1;
    } else {
      m_len += static_cast<size_t>(n);
    }
  }
  // Once set, the flag stays set for the life of the line, so a renderer can test it once at its
  // end.
  bool full() const { return m_full; }
  const char* text() const { return m_buf; }

 private:
  static constexpr size_t kCap = SYC_TEXT_LINE_SIZE;
  char* m_buf;
  size_t m_len = 0;
  bool m_full = false;
};

// A payload seen through its size: every read is bounded.
struct Payload {
  // When size is 0 this may be the bits of a value word instead of an address, so it must not be
  // read without a check against size.
  const uint8_t* p;
  int size;

  // The sum cannot overflow for the sizes used here: an item's 16-bit length limits a payload to
  // 32768 bytes.
  bool has(int offset, int n) const { return offset >= 0 && n >= 0 && offset + n <= size; }
  // A field outside the payload reads as 0, here and in the readers below, so a short payload
  // looks like one whose missing fields are zero.
  int i16(int offset) const { return has(offset, 2) ? kvx::load_native<int16_t>(p + offset) : 0; }
  int u16(int offset) const { return has(offset, 2) ? kvx::load_native<uint16_t>(p + offset) : 0; }
  long i32(int offset) const { return has(offset, 4) ? kvx::load_native<int32_t>(p + offset) : 0; }
  unsigned long u32(int offset) const { return has(offset, 4) ? kvx::load_native<uint32_t>(p + offset) : 0; }
  int u8(int offset) const { return has(offset, 1) ? p[offset] : 0; }
  int i8(int offset) const { return has(offset, 1) ? static_cast<int8_t>(p[offset]) : 0; }
  float f32(int offset) const { return has(offset, 4) ? kvx::load_native<float>(p + offset) : 0.0f; }
  // The string at offset, cut at its NUL, at limit bytes or at the end of
  // the payload.
  size_t str_len(int offset, int limit) const {
    // The limit must not be negative, because the smaller of it and the remaining bytes is
    // converted to size_t.
    if (offset < 0 || offset >= size) return 0;
    const int room = std::min(size - offset, limit);
    return strnlen(reinterpret_cast<const char*>(p + offset), static_cast<size_t>(room));
  }
  // Does no check and promises no terminator. Callers test the offset first and take the length
  // from str_len or from a fixed field width.
  const char* str(int offset) const { return reinterpret_cast<const char*>(p + offset); }
};

// What a renderer needs for one item. It holds a reference to the Line, so it must not outlive it.
// Without a name column, name is "" and width is 0, and the shared "%-*s" formats then print
// nothing for the column.
struct Ctx {
  SycProcess* engine;
  SycItem item;
  Line& line;
  const char* name;
  int width;
  Payload pay;

  void name_column() { line.add_padded(name, width); }
  // "%-*s (%d -> 0x%lx)": the payload's size and address.
  void generic_payload() {
    // to_chars writes no terminator, so "at" carries the end of the text. The longest result, with
    // 5 digits of size and 16 of address, takes 30 of the 64 bytes. A length of -12 at address
    // 0x1000 gives " (12 -> 0x1000)".
    char text[64] = " (";
    char* at = std::to_chars(text + 2, text + 24, SycItemSize(item)).ptr;
    at = std::copy_n(" -> 0x", 6, at);
    at = std::to_chars(at, text + 60, static_cast<unsigned long>(item.value), 16).ptr;
    *at++ = ')';
    line.add_padded(name, width);
    line.add_bytes(text, static_cast<size_t>(at - text));
  }
  // Meaningful for an item without payload; otherwise these are the low 32 bits of the payload's
  // address.
  long value() const { return SycItemValue(item); }
  // A field string of the payload.
  void add_str(int offset, int limit) {
    // The offset is tested before str() forms the pointer; an offset outside the payload adds
    // nothing.
    if (offset >= 0 && offset < pay.size) line.add_bytes(pay.str(offset), pay.str_len(offset, limit));
  }
  void unknown_value() { line.addf("%-*s ? (# %ld)", width, name, value()); }
};

// Value words named by a small table.
struct Named {
  int value;
  const char* text;
};

template <size_t N>
bool render_named(Ctx& c, const Named (&table)[N]) {
  // Searched one by one, so a table needs no order. A value without an entry is printed as "? (#
  // n)".
  for (const Named& n : table) {
    if (n.value == c.value()) {
      c.line.addf("%-*s %s", c.width, c.name, n.text);
      return true;
    }
  }
  c.unknown_value();
  return true;
}

// 6 and 7 have no entry and show as "? (# 6)" and "? (# 7)", while 0 has a text of its own.
constexpr Named kLanguages[] = {{1, "Francais"}, {2, "Deutsch"}, {3, "Italien"}, {4, "English"},
                                {5, "Espanol"},  {8, "Danish "}, {9, "Russkij"}, {10, "Bresilien"},
                                {11, "Polonais"}, {12, "Arabe"},  {13, "Hollandais"}, {0, "Unknown language"}};
constexpr Named kDiacr[] = {{0, "Texte sans accents"}, {1, "Texte accentues"}};
constexpr Named kAlpha[] = {{0, "dos Code PC/DOS"},
                            {8, "iso Code ISO 8859/Latin 1"},
                            {9, "iso Code ISO 8859/Latin 2"},
                            {13, "iso Code ISO 8859/Latin 6"},
                            {25, "Russian Code Page 866"},
                            {26, "Polish Windows Code Page 1250"},
                            {27, "Russian Code Page 1251"},
                            {28, "Arabic Code Page 1256"}};
constexpr Named kSex[] = {{0, "Voix feminine"}, {1, "Voix masculine"}};
constexpr Named kProsody[] = {{0, "Prosodie de lecture"},
                              {1, "Prosodie \"Pub.\""},
                              {2, "Prosodie de dialogue"},
                              {3, "CARIOTTA Prosodie Hibrido"},
                              {4, "CARIOTTA Prosodie RedeNeural"},
                              {5, "CARIOTTA Prosodie Regras"},
                              {6, "CARIOTTA Prosodie Concatenacao"},
                              {7, "THAMWICK with MRPA Phone Set"}};
constexpr Named kPhoneCode[] = {{0, "Code phonetique standard"}};
constexpr Named kUacKinds[] = {{0, "UAC TD du printemps 92"},
                               {3, "UAC V1"},
                               {4, "UAC V1.fix.ampl"},
                               {5, "UAC V1.mod.ampl"},
                               {6, "UAC V1.interpolation.ampl"},
                               {896, "UAC diphones ou crypto-polyphones"},
                               {897, "UAC polyphones"}};


// Null for codes without a name, such as 21; the caller then prints "SAP?21".
const char* param_name(int code) {
  switch (code) {
    case 1: return "F2S_DOUBLE_INTERLIGNE";
    case 2: return "F2S_LAISSE_TIRET";
    case 3: return "F2S_PARAGRAPHE";
    case 4: return "F2S_DEBUG_TRANSCRIPTION";
    case 5: return "F2S_DEBUG_PHONETIQUE";
    case 6: return "F2S_DEBUG_LINGUISTIQUE";
    case 10: return "MOD_PITCH";
    case 11: return "MOD_DUREE";
    case 12: return "MOD_VOLUM";
    case 13: return "NO_MOD_IN_REG";
    case 14: return "MOD_MARK ";
    case 15: return "MOD_VITESSE";
    case 16: return "SET_DUREE";
    case 17: return "SET_VITESSE";
    case 18: return "MOD_SET_PITCH";
    case 19: return "SAP_EVD_DUREE";
    case 20: return "SAP_SET_GAIN";
    case 22: return "SAP_MOD_EMOTION";
    case 23: return "SAP_NO_MOD_IN_HNM";
    case 24: return "SAP_SET_EHNM";
    default: return nullptr;
  }
}

// Does not return null, so the result can go straight into a format. uac_coding_name below works
// the same way with a shorter list: 7 has a name here but is unknown there.
const char* sig_coding_name(unsigned long coding) {
  switch (coding) {
    case 1: return "loi mu";
    case 2: return "loi A";
    case 3: return "lineaire";
    case 7: return "lineaire non signe";
    case 31: return "hdu";
    case 33: return "hdl";
    case 40: return "P40";
    case 48: return "P48";
    case 100: return "lineaire float";
    case 101: return "G721";
    case 102: return "G722";
    case 120: return "QUOREL HNM";
    default: return "code de codage inconnu";
  }
}

const char* uac_coding_name(int coding) {
  switch (coding) {
    case 1: return "loi mu";
    case 2: return "loi A";
    case 3: return "lineaire";
    default: return "codage inconnu";
  }
}

// ---------------------------------------------------------------------------
// Texts.

void render_text(Ctx& c, bool braces, bool strip_end) {
  // An item without payload carries up to four characters in its value, lowest byte first:
  // 0x00006948 gives "Hi". A payload is taken by its size, since it need not end in a terminator.
  // strip_end applies to payloads alone.
  const char* text;
  size_t n;
  char word[5] = {};
  if (c.item.length == 0) {
    // Shifting, instead of copying the value's memory, gives the same character order on hosts of
    // either byte order.
    for (int i = 0; i < 4; ++i) word[i] = static_cast<char>((static_cast<uint32_t>(c.value()) >> (8 * i)) & 0xFF);
    text = word;
    n = strnlen(word, 4);
  } else {
    text = c.pay.str(0);
    n = static_cast<size_t>(c.pay.size);
    if (strip_end) {
      // The order matters, as the terminator comes after the newline: "abc\n" with its NUL is 5
      // bytes and is cut to 3. At most one of each is removed.
      if (n > 0 && text[n - 1] == '\0') --n;
      if (n > 0 && text[n - 1] == '\n') --n;
    }
  }
  // The text gets 2030 characters beside the 16-wide name column and 2046 without it.
  const int limit = std::max(0, 2046 - c.width);
  n = std::min(n, static_cast<size_t>(limit));
  // The precision is an upper limit; a NUL inside the text still ends it there.
  c.line.addf(braces ? "%-*s {%.*s}" : "%-*s %.*s", c.width, c.name, static_cast<int>(n), text);
}

// The binary digits of an 8-bit value without leading zeros ("0" for 0);
// the digit count.
size_t binary_digits(int value, char (&digits)[8]) {
  size_t n = 0;
  for (int bit = 7; bit >= 0; --bit) {
    const int b = (value >> bit) & 1;
    // Once a 1 has been written, the zeros after it count too; bit 0 is written regardless, which
    // gives "0" for 0. 6 gives "110" and returns 3. The digits carry no terminator, so callers
    // must use the count.
    if (b != 0 || n > 0 || bit == 0) digits[n++] = static_cast<char>('0' + b);
  }
  return n;
}

// One key=value cell: ':' '=' and '\' are escaped; an over-long cell is cut
// and ends with ": %".
void add_cell(Line& line, const char* key, const char* value, size_t n) {
  const size_t key_len = std::strlen(key);
  // The test assumes that each character needs an escape. For the key "word" a value of 164
  // characters gives 4 + 328 + 4 = 336 and passes; 165 gives 338, and the cell gets the ": %"
  // ending.
  const bool cut = key_len + 2 * n + 4 > kCellLimit;
  // Counts characters written, backslashes included. For "word" it is 333 - 4 = 329. The signed
  // type lets max catch a key longer than 333.
  const size_t keep = cut ? static_cast<size_t>(std::max<long>(0, 333 - static_cast<long>(key_len))) : SIZE_MAX;
  line.add(key);
  line.add_char('=');
  size_t written = 0;
  for (size_t i = 0; i < n; ++i) {
    const char ch = value[i];
    const bool esc = ch == ':' || ch == '=' || ch == '\\';
    // Stops before an escaped pair that does not fit whole, so the limit cannot leave a backslash
    // without its character.
    if (written + (esc ? 2 : 1) > keep) break;
    if (esc) line.add_char('\\');
    line.add_char(ch);
    written += esc ? 2 : 1;
  }
  // The closing colon also separates this cell from the next, which is why a colon inside a value
  // is escaped.
  line.add(cut ? ": %" : ":");
}

// A key=value cell whose value is a decimal number.
void add_number_cell(Line& line, const char* key, int value) {
  char digits[16];
  // Sixteen bytes are enough for an int, which needs 11 at most with its sign. The end pointer
  // gives the length, as there is no terminator.
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  add_cell(line, key, digits, static_cast<size_t>(end - digits));
}

// The helper record: eight u16 string offsets from the data area at 20,
// a u16 prosody number, the upper-case flag and tag.
void render_helper(Ctx& c) {
  // The position of a key is the index of its offset in the record, so the order here is part of
  // the layout.
  static const char* const kKeys[8] = {"word", "synchro", "punct", "eos", "tag", "xsc", "bracket", "comment"};
  constexpr int kData = 20;
  c.name_column();
  c.line.add(" {");
  // The data area begins at 20, after the fixed fields. A payload shorter than that is shown as "
  // {}".
  if (c.pay.size >= kData) {
    for (int f = 0; f < 8; ++f) {
      const int off = c.pay.u16(2 * f);
      // An offset of 0 stands for an absent string, and its cell is left out. Offset 1 is payload
      // byte 21. An offset past the end is skipped by the next test.
      if (off == 0) continue;
      const int at = kData + off;
      if (at >= c.pay.size) continue;
      add_cell(c.line, kKeys[f], c.pay.str(at), c.pay.str_len(at, c.pay.size));
    }
    const int proso = c.pay.u16(16);
    // 0xFFFF prints as "proso=%", 0 leaves the cell out, and other numbers print in decimal.
    if (proso == 0xFFFF) {
      add_cell(c.line, "proso", "%", 1);
    } else if (proso != 0) {
      add_number_cell(c.line, "proso", proso);
    }
    if (int uc = c.pay.u8(18)) {
      char bits[8];
      add_cell(c.line, "uc_casse", bits, binary_digits(uc, bits));
    }
    if (int tag = c.pay.u8(19)) {
      add_number_cell(c.line, "uc_tag", tag);
    }
  }
  c.line.add("}");
}

// ---------------------------------------------------------------------------
// Phoneme records.

// Appends the label, values and points of a phoneme record at base.
void add_phoneme(Line& line, const Payload& pay, int base, const char* name, int width) {
  // base lets the same code print a record that is a payload by itself (0) and one inside a
  // multi-layer payload (19).
  const int count = pay.i16(base);
  // The label is two bytes without a terminator, hence the precision of 2 below. A payload too
  // short for it gives two spaces.
  const char* label = pay.has(base + 2, 2) ? pay.str(base + 2) : "  ";
  line.addf("%-*s %*.*s", width, name, 2, 2, label);
  if (count <= 0) return;
  const int fit = std::max(0, (pay.size - base - SYC_PHO_HEADER_SIZE) / SYC_PHO_POINT_SIZE);
  // Points the record claims but the payload does not hold are left out, so the loop and its test
  // for the last point work on points that are present.
  const int points = std::min(count, fit);
  const int head = pay.i16(base + 4);
  int first = head;
  int second = pay.i16(base + 6);
  // The range of the first header value selects how the first number of the pairs is shown. Below
  // 8192, negatives included, it is shown as it is. From 16384 it is shown once, less 24576, so
  // 24676 prints as 100. In between the header shows 0, and the number appears at the last point,
  // less 8192.
  if (head < 8192) {
    line.addf(" [%3d,%d]", first, second);
  } else if (head >= 16384) {
    line.addf(" [%3d,%d]", first - 24576, second);
  } else {
    line.addf(" [0,%d]", second);
  }
  for (int k = 0; k < points; ++k) {
    const int at = base + SYC_PHO_HEADER_SIZE + k * SYC_PHO_POINT_SIZE;
    const int pos = pay.u8(at);
    // Points hold signed differences, so both sums must run through every point, even where a
    // branch prints 0 for the first. A header of 100, 50 with differences 5, -3 and then -2, 4
    // gives 105, 47 and 103, 51.
    first += pay.i8(at + 1);
    second += pay.i16(at + 2);
    if (head < 8192) {
      line.addf(" %3d [%3d,%d]", pos, first, second);
    } else if (head >= 16384) {
      line.addf(" %3d [0,%d]", pos, second);
    } else if (k + 1 < points) {
      // A header value of 8292 with differences summing to 8 shows 0 up to here and 8300 - 8192 =
      // 108 at the last point.
      line.addf(" %3d [   0,%d]", pos, second);
    } else {
      line.addf(" %3d [%3d,%d]", pos, first - 8192, second);
    }
  }
}

// ---------------------------------------------------------------------------
// Kinds with structured payloads.

void render_preproc(Ctx& c) {
  int unit, number;
  if (c.item.length == 0) {
    // The value has the unit in its upper half and the number in its lower: 0x00220005 is unit 34,
    // number 5, printed as "LXM # 5". The payload form stores them the other way round, number
    // first, and reads both as signed.
    unit = static_cast<int>((static_cast<uint32_t>(c.value()) >> 16) & 0xFFFF);
    number = static_cast<int>(static_cast<uint32_t>(c.value()) & 0xFFFF);
  } else {
    number = c.pay.i16(0);
    unit = c.pay.i16(2);
  }
  c.name_column();
  switch (unit) {
    case 0: c.line.addf(" (%d -> 0x%lx)", SycItemSize(c.item), static_cast<unsigned long>(c.item.value)); break;
    case 34: c.line.addf(" LXM # %d", number); break;
    case 35: c.line.addf(" RTM # %d", number); break;
    case 36: c.line.addf(" MEL # %d", number); break;
    case 38: c.line.addf(" STG # %d", number); break;
    case 40: c.line.addf(" GRS # %d", number); break;
    case 48: c.line.addf(" PHR # %d", number); break;
    case 49: c.line.addf(" DLP # %d", number); break;
    default: c.line.addf(" UNK # %d", number); break;
  }
  if (c.item.length != 0) {
    // The offsets start at 6 and take 2 bytes each, so a 12-byte payload holds at most 3. The
    // inner max keeps the upper bound from falling below 0, which clamp does not allow.
    const int count = std::clamp(c.pay.i16(4), 0, std::max(0, (c.pay.size - 6) / 2));
    for (int k = 0; k < count; ++k) {
      const int off = c.pay.i16(6 + 2 * k);
      c.line.add(" {");
      // These offsets count from the start of the payload, not from a data area. One of 0 or less
      // still prints "{}", so later strings keep their position.
      if (off > 0) c.add_str(off, c.pay.size);
      c.line.add("}");
    }
  }
  // The line has already been cut at the buffer's end; the message reports that text was lost.
  if (c.line.full()) SycMsg(c.engine, 3, "MAX_VALEUR_LENGTH overflow in global/appl/appl. CRASH DOWN!!!\n");
}

void render_uac_fac(Ctx& c) {
  constexpr int kPoints = 16;
  int n = c.pay.i16(6);
  // n points need 16 + 8 (n - 1) + 4 n bytes.
  const int fit = c.pay.size >= kPoints + 4 ? (c.pay.size - kPoints + 8) / 12 : 0;
  n = std::clamp(n, 0, fit);
  c.line.addf("%-*s (", c.width, c.name);
  const int a = kPoints;
  // The payload holds n - 1 floats, another n - 1 floats, then n integers. For n = 3 they start at
  // 16, 24 and 32 and end at 44. The max covers n = 0.
  const int b = a + 4 * std::max(0, n - 1);
  const int v = b + 4 * std::max(0, n - 1);
  // There is one pair of floats fewer than integers, since a pair stands between two neighbours.
  // The last integer is printed after the loop, and n = 0 gives "()".
  for (int k = 0; k + 1 < n; ++k) {
    c.line.addf("%ld [ %.1f %.1f ] ", c.pay.i32(v + 4 * k), static_cast<double>(c.pay.f32(a + 4 * k)),
                static_cast<double>(c.pay.f32(b + 4 * k)));
  }
  if (n > 0) c.line.addf("%ld)", c.pay.i32(v + 4 * (n - 1)));
  else c.line.add(")");
  // The top bit of byte 4 tells how the word at 0 is shown: set, as a hexadecimal address; clear,
  // as a number followed by byte 4.
  if (c.pay.u8(4) & 0x80) {
    c.line.addf(" -> 0x%lx", static_cast<unsigned long>(static_cast<uint32_t>(c.pay.i32(0))));
  } else {
    c.line.addf(" # %ld/%d", c.pay.i32(0), c.pay.i8(4));
  }
  const int cont = c.pay.u8(5);
  c.line.add(cont == 0 ? " final" : cont == 2 ? " a suivre" : " a concatener");
  if (c.line.full()) {
    SycMsg(c.engine, 3, "depassement incontrole de MAX_VALEUR_LENGTH dans global/appl . CRASH PROBABLE\n");
  }
}

void render_uac_ref(Ctx& c) {
  const int kind = c.pay.i16(0);
  const long rate = c.pay.i32(4);
  const char* coding = uac_coding_name(c.pay.i16(2));
  switch (kind) {
    case 0: c.line.addf("%-*s pointeur memoire [%ld Hz, %s]", c.width, c.name, rate, coding); break;
    case 1: c.line.addf("%-*s offset / base [%ld Hz, %s]", c.width, c.name, rate, coding); break;
    case 2: c.line.addf("%-*s dicophone [%ld Hz, %s]", c.width, c.name, rate, coding); break;
    case 3:
      // With no room for a string at 8 the length is 0 and "" is passed, so no pointer past the
      // payload is formed.
      c.line.addf("%-*s fichier %.*s [%ld Hz, %s]", c.width, c.name, static_cast<int>(c.pay.str_len(8, c.pay.size)),
                  c.pay.size > 8 ? c.pay.str(8) : "", rate, coding);
      break;
    case 4:
      // Counts 16-bit samples after the 8-byte head: a payload of 208 bytes gives 100.
      c.line.addf("%-*s %d ech. signal [%ld Hz, %s]", c.width, c.name, std::max(0, (c.pay.size - 8) / 2), rate, coding);
      break;
    default: c.line.addf("%-*s ? (# %d) [%ld Hz, %s]", c.width, c.name, kind, rate, coding); break;
  }
}

void render_multi_layer(Ctx& c) {
  constexpr int kData = 18;
  const Payload& p = c.pay;
  // Offsets count from 18, and 0 means no string. An offset beyond the payload adds nothing.
  auto str_at = [&](int off) {
    const int at = kData + off;
    if (off > 0 && at < p.size) c.line.add_bytes(p.str(at), p.str_len(at, p.size));
  };
  auto text = [&]() { str_at(1); };
  const int a = p.u8(10);
  const int b = p.u8(11);
  // The first test that holds decides the form, so the order of the branches is a priority: a
  // record with a word offset is shown as a word whatever its flag bits say. Opening forms leave
  // their parenthesis open, because the closing one is printed by another record; the leading
  // spaces show the nesting.
  if (p.u16(0) != 0) {
    c.line.add("        (word=");
    str_at(p.u16(0));
    c.line.add(":xsc=");
    str_at(p.u16(2));
    c.line.add(":tag=");
    str_at(p.u16(4));
    c.line.add(":comment=");
    str_at(p.u16(6));
    c.line.add(":uc_casse=");
    char bits[8];
    c.line.add_bytes(bits, binary_digits(p.u8(13), bits));
    c.line.addf(":uc_tag=%d", p.u8(14));
  } else if (a & 0x02) {
    c.line.add("(grs=");
    text();
  } else if (b & 0x20) {
    c.line.addf("    (chunk=%d", p.i16(8));
  } else if (a & 0x08) {
    c.line.add("        (sil");
    if (p.str_len(kData + 1, p.size) > 0) {
      c.line.add("=");
      text();
    }
  } else if (a & 0x20) {
    c.line.add("        (punct=");
    text();
  } else if (a & 0x80) {
    c.line.add("        (eos=");
    text();
  } else if (b & 0x02) {
    c.line.add("            (syll=");
    text();
  } else if (b & 0x04) {
    c.line.add("            )");
    if ((p.u8(12) & 3) == 1) c.line.add(" 1y stress");
  } else if (b & 0x08) {
    c.line.add("                (phono=");
    // The record sits at payload byte 19, where text() finds its string in the other forms. The
    // empty name and width 0 suppress a second name column.
    add_phoneme(c.line, p, kData + 1, "", 0);
  } else if (b & 0x10) {
    c.line.add("                )");
  } else if (b & 0x40) {
    c.line.add("    )");
  } else {
    c.line.add("        )");
  }
  if (const int value = p.u16(16)) c.line.addf(" %d", value);
}

void render_switch_txt(Ctx& c) {
  // The upper half selects the format and the lower half is a signed number: 0x00040007 gives
  // "Date = 7".
  const int sub = static_cast<int>((static_cast<uint32_t>(c.value()) >> 16) & 0xFFFF);
  const int number = static_cast<int16_t>(static_cast<uint32_t>(c.value()) & 0xFFFF);
  // Indexed by the upper half of the value. Entries 0 to 3 take no number and the later ones take
  // one, which the branches below depend on. A hexadecimal escape swallows any hex digits after
  // it; the p, the space and the s that follow end it here, but a letter from a to f would need
  // the string split.
  static const char* const kFormats[17] = {
      "%-*s Usuel",
      "%-*s Scientifique",
      "%-*s Commercial",
      "%-*s Telephone",
      "%-*s Date = %d",
      nullptr,
      "%-*s Nombre Romain = %d",
      "%-*s Punct Prononciation Level = %d",
      "%-*s Switch SAPI d'\xe9pellation  = %d",
      "%-*s Switch SAPI des dates (c) = %d",
      "%-*s Switch SAPI des heures    = %d",
      "%-*s Switch SAPI des nombres   = %d",
      "%-*s Switch SAPI des n\xb0 phone  = %d",
      "%-*s Switch SAPI des monnaies  = %d",
      "%-*s Switch SAPI e-mail URL... = %d",
      "%-*s Switch SAPI des adresses  = %d",
      "%-*s Switch SAPI des unit\xe9s SI = %d",
  };
  if (sub < 0 || sub > 16 || kFormats[sub] == nullptr) {
    c.line.addf("%-*s ? (%d # %d)", c.width, c.name, sub, number);
  } else if (sub <= 3) {
    c.line.addf(kFormats[sub], c.width, c.name);
  } else {
    c.line.addf(kFormats[sub], c.width, c.name, number);
  }
}

void render_cmdinit(Ctx& c) {
  static const char* const kRequests[] = {"SYC_CINIT_SOCKOUT_ASK", "SYC_CINIT_SOCKOUT_ASK2", "SYC_CINIT_SOCKOUT_ANSW"};
  static const char* const kChannels[] = {"SYC_CMD_CHAR (controle usager)", "SYC_CMD_REQ (application)",
                                          "SYC_CMD_AUD (audio deportee)", "SYC_CMD_SUPL (tache deportee)"};
  // Codes outside the table give "?", so request and channel can be passed to the format
  // unchecked.
  auto request = [](int k) { return k >= 0 && k < 3 ? kRequests[k] : "?"; };
  auto channel = [](int k) { return k >= 0 && k < 4 ? kChannels[k] : "?"; };
  if (c.item.length == 0) {
    const auto v = static_cast<uint32_t>(c.value());
    // The upper half is the request, the lower the channel: 0x00020001 gives
    // "SYC_CINIT_SOCKOUT_ANSW" and "SYC_CMD_REQ (application)".
    c.line.addf("%-*s {%s, %s}", c.width, c.name, request(static_cast<int16_t>(v >> 16)),
                channel(static_cast<int16_t>(v & 0xFFFF)));
  } else {
    c.line.addf("%-*s {%s, %s, %lu, %d, %d, %d}", c.width, c.name, request(c.pay.i16(0)), channel(c.pay.i16(2)),
                c.pay.u32(4), c.pay.i16(8), c.pay.i16(10), c.pay.i16(12));
  }
}

// Renders payload kinds that need their payload; false when the kind has
// none of these renderings.
bool render_payload(Ctx& c) {
  const Payload& p = c.pay;
  // A case that returns false must do so before it adds to the line, because item_to_text then
  // appends the generic form to the same line. That is why the size checks come first in their
  // cases.
  switch (c.item.kind) {
    case 5: {
      // The stated length at 2 is limited to the bytes after the 6-byte head, and the string may
      // end earlier at a NUL.
      const int n = std::clamp(p.i16(2), 0, std::max(0, p.size - 6));
      c.line.addf("%-*s {%.*s}", c.width, c.name, static_cast<int>(p.str_len(6, n)), p.size > 6 ? p.str(6) : "");
      return true;
    }
    case 19: case 30: case 31: case 32: case 33: case 34: case 35: case 36: case 37: case 38: case 84:
      render_helper(c);
      return true;
    case 20:
      c.line.addf("%-*s %.*s,%d", c.width, c.name, static_cast<int>(p.str_len(4, p.size)), p.size > 4 ? p.str(4) : "",
                  p.i16(0));
      if (p.i16(2) != 0) c.line.addf(",%d", p.i16(2));
      return true;
    case 40: case 52: case 967:
      add_phoneme(c.line, p, 0, c.name, c.width);
      return true;
    case 42: c.line.addf("%-*s %3d [%d]", c.width, c.name, p.i16(2), p.i16(0)); return true;
    case 46:
      c.line.addf("%-*s %*.*s %hd ech.", c.width, c.name, 2, static_cast<int>(p.str_len(0, 2)), p.size > 0 ? p.str(0) : "",
                  static_cast<short>(p.i16(2)));
      return true;
    case 51: case 56: {
      // Requires the fields up to the coding word at 20. Without this a short record would print
      // zeros as if they were a real format.
      if (!p.has(0, 24)) return false;
      const unsigned long order = p.u32(16);
      c.line.addf("%-*s %s %lu bits %luHz %s", c.width, c.name, sig_coding_name(p.u32(20)), p.u32(12), p.u32(0),
                  order == 0 ? "(gros-boutien)" : order == 1 ? "" : "(code d'ordre d'octet inconnu)");
      return true;
    }
    case 79: {
      // Fixed-width fields without offsets: 0 to 9, 10 to 777, 778 to 1033, 1034 to 1289 and 1290
      // to 1291, together 1292 bytes. They are printed in another order than they are stored.
      if (p.size < 1292) return false;
      c.line.addf("%-*s {ortho[", c.width, c.name);
      c.add_str(1034, 256);
      c.line.add("]\n\t\t  phone[");
      c.add_str(10, 768);
      c.line.add("]\n\t\t  reglo[");
      c.add_str(778, 256);
      c.line.add("]\n\t\t  gram[");
      c.add_str(0, 10);
      c.line.add("]\n\t\t  pars[");
      c.add_str(1290, 2);
      c.line.add("]}");
      return true;
    }
    case 83: {
      // The strings take 51, 251 and 353 bytes and end at 655; two single bytes follow, hence 657.
      if (p.size < 657) return false;
      c.line.addf("%-*s {ortho. : ", c.width, c.name);
      c.add_str(0, 51);
      c.line.add(" / phone. : ");
      c.add_str(51, 251);
      c.line.add(" / sylla. : ");
      c.add_str(302, 353);
      c.line.addf(" / accent : %d / gramm. : %d}", p.u8(655), p.u8(656));
      return true;
    }
    case 140:
      c.name_column();
      // Pairs of a character and a number; an odd last byte is ignored.
      for (int k = 0; k + 1 < p.size; k += 2) c.line.addf(" [%c,%u]", p.str(k)[0], static_cast<unsigned>(p.u8(k + 1)));
      return true;
    case 896: {
      const int count = std::clamp(p.i16(0), 0, std::max(0, (p.size - 4) / 4));
      c.line.addf("%-*s  #", c.width, c.name);
      for (int k = 0; k < count; ++k) c.line.addf("%5ld ", p.i32(4 + 4 * k));
      c.line.addf("/ %d", p.i16(2));
      return true;
    }
    case 897:
      c.line.addf("%-*s  #%6ld / %d / %d - %d", c.width, c.name, p.i32(4), p.u8(2), p.u8(0), p.u8(1));
      return true;
    case 898: render_uac_ref(c); return true;
    case 928: render_uac_fac(c); return true;
    case 960: render_multi_layer(c); return true;
    case 963:
      c.line.addf("%-*s {", c.width, c.name);
      // Stops after 17 triples (51 bytes) or at the first incomplete one.
      for (int k = 0; k + 2 < p.size && k < 51; k += 3) c.line.addf("(%d,%d,%d)", p.u8(k), p.u8(k + 1), p.u8(k + 2));
      return true;
    case 968:
      // 296 bytes of text, two 16-bit numbers and two single bytes.
      if (p.size < 302) return false;
      c.line.addf("%-*s {", c.width, c.name);
      c.add_str(0, 296);
      c.line.addf(" / (%d ms, %d ms) / Rep. (%d, %d)}", p.i16(296), p.i16(298), p.u8(300), p.u8(301));
      return true;
    case 969: {
      // The count is unsigned and is limited to what follows it: a 10-byte payload yields at most
      // 4 numbers.
      const int count = std::clamp(p.u16(0), 0, std::max(0, (p.size - 2) / 2));
      c.line.addf("%-*s { ", c.width, c.name);
      for (int k = 0; k < count; ++k) c.line.addf("%d ", p.u16(2 + 2 * k));
      c.line.add("}");
      return true;
    }
    default:
      return false;
  }
}

// Renders the kinds whose line depends on the value word only.
void render_value(Ctx& c) {
  const int kind = c.item.kind;
  const long v = c.value();
  // Reached just for items of length 0, so v is the item's own value. A kind without a case is
  // printed as a plain number.
  switch (kind) {
    case 0: case 39: case 123: case 126: c.line.addf("%-*s ", c.width, c.name); return;
    case 2: render_named(c, kLanguages); return;
    case 3: render_named(c, kDiacr); return;
    case 4: render_named(c, kAlpha); return;
    case 8: case 9: case 18: case 70: case 71: case 72: case 73: case 74: case 75: case 109: case 125:
    case 132: case 133:
      c.line.addf("%-*s %ld", c.width, c.name, v);
      return;
    case 10:
      // The range is tested before the table is indexed, and an entry may still be null. The
      // fallback counts from 1, so value 7 without a name prints "(# 8)".
      if (v >= 0 && v < c.engine->voice_count && c.engine->voice_names[v] != nullptr) {
        c.line.addf("%-*s %s", c.width, c.name, c.engine->voice_names[v]);
      } else {
        c.line.addf("%-*s ? (# %ld)", c.width, c.name, v + 1);
      }
      return;
    case 12: render_named(c, kSex); return;
    case 21: render_named(c, kProsody); return;
    case 22: case 23: case 24: case 29: c.line.addf("%-*s {%d}", c.width, c.name, static_cast<int>(v)); return;
    case 41: render_named(c, kPhoneCode); return;
    case 43: c.line.addf("%-*s %ld ms", c.width, c.name, v); return;
    case 49: render_named(c, kUacKinds); return;
    case 78: render_switch_txt(c); return;
    case 100: {
      const int unit = static_cast<int>((static_cast<uint32_t>(v) >> 16) & 0xFFFF);
      // Unsigned here, unlike the parameter kind below: a lower half of 0xFFFF prints as 65535.
      const int number = static_cast<int>(static_cast<uint32_t>(v) & 0xFFFF);
      const char* letters = syc_sgm_unit_name(unit);
      if (letters) c.line.addf("%-*s %s # %d", c.width, c.name, letters, number);
      else c.line.addf("%-*s %d # %d", c.width, c.name, unit, number);
      return;
    }
    case 105: {
      const int code = static_cast<int>((static_cast<uint32_t>(v) >> 16) & 0xFFFF);
      // The cast to 16 bits keeps negative settings: 0x000AFFFB is code 10 with -5 and prints
      // "MOD_PITCH # -5".
      const int number = static_cast<int16_t>(static_cast<uint32_t>(v) & 0xFFFF);
      if (const char* n = param_name(code)) c.line.addf("%-*s %s # %d", c.width, c.name, n, number);
      else c.line.addf("%-*s SAP?%d # %d", c.width, c.name, code, number);
      return;
    }
    case 110: c.line.addf("%-*s (%d / %ld)", c.width, c.name, c.item.length, v); return;
    case 120: render_cmdinit(c); return;
    case 124: {
      const auto u = static_cast<uint32_t>(v);
      // Four characters, lowest byte first, the same order as in render_text.
      c.line.addf("%-*s (%d / %c%c%c%c)", c.width, c.name, c.item.length, static_cast<char>(u & 0xFF),
                  static_cast<char>((u >> 8) & 0xFF), static_cast<char>((u >> 16) & 0xFF), static_cast<char>(u >> 24));
      return;
    }
    case 127:
      // Matches exact values, not bits: 3 prints "ERR (0x3)" and not two names.
      switch (v) {
        case 1: c.line.addf("%-*s MODE ", c.width, c.name); return;
        case 2: c.line.addf("%-*s STREAM ", c.width, c.name); return;
        case 4: c.line.addf("%-*s USER ", c.width, c.name); return;
        case 8: c.line.addf("%-*s MASTER ", c.width, c.name); return;
        default: c.line.addf("%-*s ERR (0x%x)", c.width, c.name, static_cast<unsigned>(v)); return;
      }
    case 257: c.line.addf("%-*s %s", c.width, c.name, v != 0 ? "petit-boutien" : "gros-boutien"); return;
    case 288:
      c.line.addf("%-*s %s", c.width, c.name, v != 0 ? "Decode \"[number]\"" : "Pas de decodage \"[number]\"");
      return;
    case 289:
      c.line.addf("%-*s %s", c.width, c.name,
                  v != 0 ? "Suppression des accents des lettres" : "Lettres accentuees conservees");
      return;
    case 961: c.line.addf("%-*s {minNbRep = %d}", c.width, c.name, static_cast<int>(v)); return;
    case 962: c.line.addf("%-*s {maxNbRep = %d}", c.width, c.name, static_cast<int>(v)); return;
    default: c.line.addf("%-*s %ld", c.width, c.name, v); return;
  }
}

// Kinds listed here are handled before render_payload and render_value, so a case for one of them
// in those functions would have no effect.
bool is_text_kind(int kind) {
  switch (kind) {
    case 1: case 11: case 15: case 16: case 25: case 26: case 27: case 28: case 55:
    case 62: case 63: case 64: case 65: case 66: case 67: case 68: case 69:
    case 76: case 77: case 80: case 964: case 965: case 966:
      return true;
    default:
      return false;
  }
}

}  // namespace

const char* item_to_text(SycProcess* engine, SycItem item, int with_name, int deep) {
  // With with_name 0 the name column disappears, but the space after it stays in most formats.
  // With deep 0, payloads are shown by size and address instead of content, except for the two
  // kinds that render_preproc and render_cmdinit handle. An unlisted kind's name lies in
  // kind_name, a separate buffer, so building the line does not overwrite it.
  Line line(engine->text_line);
  const char* name = with_name ? item_kind_name(engine, item) : "";
  Ctx c{engine, item, line, name, with_name ? kNameWidth : 0,
        Payload{SycItemPayload(item), item.length == 0 ? 0 : SycItemSize(item)}};

  // Must come before the renderers, which read the payload without testing its address. The length
  // keeps its sign: an owned payload of 12 bytes prints "(-12 -> ?)".
  if (item.length != 0 && item.value == 0) {
    line.addf("%-*s (%d -> ?)", c.width, name, item.length);
    return line.text();
  }
  if (is_text_kind(item.kind)) {
    // Text held in the value is shown regardless of depth; a payload's text needs deep.
    if (item.length == 0 || deep) render_text(c, true, true);
    else c.generic_payload();
    return line.text();
  }
  if (item.kind == SYC_MTV_NAMEFIC) {
    // Unlike the other texts, this one is printed without braces, and its last bytes are not
    // stripped.
    if (item.length == 0 || deep) render_text(c, false, false);
    else c.generic_payload();
    return line.text();
  }
  switch (item.kind) {
    case 45: case 50: case 970: case 971: case 47: case 48:
      // Signal blocks, and the Dutch records whose payload holds the
      // addresses of the Dutch modules' own data.
      c.generic_payload();
      return line.text();
    default:
      break;
  }
  // Comes before the length test because both kinds have a value form and a payload form in one
  // renderer; deep plays no part for them.
  if (item.kind == SYC_PREPROC || item.kind == SYC_CMDINIT) {
    // Rendered from the value word or from the payload.
    if (item.kind == SYC_PREPROC) render_preproc(c);
    else render_cmdinit(c);
    return line.text();
  }
  if (item.length != 0) {
    // The generic form serves three cases: depth not wanted, a kind without a rendering, and a
    // payload too short for its rendering.
    if (!(deep && render_payload(c))) c.generic_payload();
    return line.text();
  }
  render_value(c);
  return line.text();
}
