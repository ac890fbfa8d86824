// The "plain" external line: items as text, one per line. The reader turns
// each line back into an item; a line it cannot use is reported and
// skipped, and reading goes on with the next line.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "global/appl/appl.h"
#include "global/syc/sycengine.h"

namespace {

// A helper record opens with 20 bytes of header: the eight 16-bit offsets, one per entry of kKeys,
// take bytes 0 to 15 and the rest stay zero. The offsets count from byte 20, where the NUL-ended
// values begin.
constexpr int kHelperHeader = 20;
constexpr int kHelperData = 1024;

// Brackets, braces, commas and "#" separate like blanks, so "SYC_PHO a [100,5]" gives the four
// tokens "SYC_PHO", "a", "100" and "5".
bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == ',' || c == '[' || c == ']' || c == '#' || c == '{' || c == '}';
}

// Runs of separators collapse, so no token is ever empty. Text between braces is split as well,
// which is why text kinds go back to the raw line instead.
std::vector<std::string> tokens_of(const char* line) {
  std::vector<std::string> out;
  const char* p = line;
  while (*p) {
    while (*p && is_separator(*p)) ++p;
    const char* start = p;
    while (*p && !is_separator(*p)) ++p;
    if (p > start) out.emplace_back(start, static_cast<size_t>(p - start));
  }
  return out;
}

// A whole decimal number (sign allowed) within the int range.
bool to_number(const std::string& token, long* value) {
  // strtol on an empty string stops at the terminator, which the test below would take for a
  // complete number 0.
  if (token.empty()) return false;
  // strtol reports overflow through errno but never clears it, so an older error would refuse a
  // good number.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(token.c_str(), &end, 10);
  // The int limits matter where long is wider than int. A refused token leaves *value untouched,
  // so callers keep their defaults.
  if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
  *value = v;
  return true;
}

// Why a line was refused: the message and its argument.
struct Refusal {
  // Holds at most one %s, filled from arg. It stays null when phoneme is set, so plain_read_item
  // has to test phoneme first.
  const char* format = nullptr;
  std::string arg;
  bool phoneme = false;  // a SYC_PHO line with values out of range
};

// Parses one line and is then discarded. Payloads are built in the line state's data buffer, not
// here, so the item outlives the Reader but is overwritten by the next line read.
class Reader {
 public:
  Reader(SycTask* task, SycPlainIn* in, const char* line)
      : m_task(task), m_in(in), m_line(line), m_tokens(tokens_of(line)) {}

  // Builds the item of a line that starts with "SYC_"; false when refused.
  bool parse(SycItem* item, Refusal* refusal);

 private:
  // Takes everything from the first "{" to the last "}", so inner braces survive: "{a {b} c}"
  // gives "a {b} c". An empty pair gives an empty text and still succeeds.
  bool text_between_braces(std::string* text) const {
    const char* open = std::strchr(m_line, '{');
    const char* close = std::strrchr(m_line, '}');
    if (open == nullptr || close == nullptr || close < open) return false;
    text->assign(open + 1, static_cast<size_t>(close - open - 1));
    return true;
  }
  // A missing token fails just like a malformed one, so callers need no separate size check.
  bool number(size_t i, long* value) const { return i < m_tokens.size() && to_number(m_tokens[i], value); }
  // Call it once the data buffer is filled: it sets the length and rewinds the position from which
  // plain_line_read_data serves the payload.
  SycItem payload_item(int16_t kind, int length) {
    m_in->data_len = length;
    m_in->data_pos = 0;
    return SycItemWithPayload(kind, static_cast<int16_t>(length), m_in->data);
  }
  SycItem text_item(int16_t kind, const std::string& text) {
    const size_t n = std::min(text.size(), sizeof m_in->data);
    std::memcpy(m_in->data, text.data(), n);
    return payload_item(kind, static_cast<int>(n));
  }
  // Always false, so that a parser can record the reason and leave in one return statement.
  bool refuse(Refusal* r, const char* format, std::string arg) {
    r->format = format;
    r->arg = std::move(arg);
    return false;
  }
  bool parse_sgm(SycItem* item, Refusal* r);
  bool parse_helper(SycItem* item, Refusal* r);
  bool parse_phoneme(SycItem* item, Refusal* r);
  bool parse_voice(SycItem* item, Refusal* r);

  SycTask* m_task;
  SycPlainIn* m_in;
  const char* m_line;
  std::vector<std::string> m_tokens;
};

// Packs the unit into the high 16 bits and the number into the low 16: unit 3 with number 5 gives
// 0x00030005. Either one may be left out and then counts as 0.
bool Reader::parse_sgm(SycItem* item, Refusal* r) {
  long unit = 0;
  long number = 0;
  if (m_tokens.size() > 1) {
    // The letters are tried first, then a decimal unit. The limit 0x7FFF keeps the sign bit of the
    // packed value clear.
    const int code = syc_sgm_unit_code(m_tokens[1].c_str());
    if (code >= 0) {
      unit = code;
    } else if (!to_number(m_tokens[1], &unit) || unit < 0 || unit > 0x7FFF) {
      return refuse(r, "item %s not acceptable, ", m_tokens[1]);
    }
  }
  // Only the low 16 bits of the number are kept, so -1 is stored as 0xFFFF.
  if (m_tokens.size() > 2 && !to_number(m_tokens[2], &number)) return refuse(r, "item %s not acceptable, ", m_tokens[2]);
  *item = SycItemMake(SYC_SGM, static_cast<int32_t>((static_cast<uint32_t>(unit) << 16) | (number & 0xFFFF)));
  return true;
}

bool Reader::parse_voice(SycItem* item, Refusal* r) {
  SycProcess* engine = m_task->engine;
  // A line without a name stands for the engine's current voice.
  if (m_tokens.size() < 2) {
    *item = SycItemMake(SYC_VOX, engine->voice_current);
    return true;
  }
  // The name is cut to 30 characters, and the result must equal a whole table entry. With
  // duplicate names the lowest index wins.
  const std::string name = m_tokens[1].substr(0, 30);
  for (int v = 0; v < engine->voice_count && v < MAX_SYC_VOX; ++v) {
    // Entries of the name table may be null and are passed over.
    if (engine->voice_names[v] != nullptr && name == engine->voice_names[v]) {
      *item = SycItemMake(SYC_VOX, v);
      return true;
    }
  }
  return refuse(r, "item param voix -> %s non acceptable, ", name);
}

// key=value pairs ended by ':' ("\" takes the next character literally)
// packed into a helper record.
bool Reader::parse_helper(SycItem* item, Refusal* r) {
  // The position of a key here is its field number, and so the place of its offset in the header;
  // reordering the list changes the record.
  static const char* const kKeys[] = {"word", "synchro", "punct", "eos", "tag", "xsc", "bracket", "comment"};
  std::string body;
  if (!text_between_braces(&body)) return refuse(r, "item textuel -> %s non acceptable, ", m_tokens[0]);
  uint8_t* rec = m_in->data;
  // Clears the offsets and data byte 0. A key that is not given keeps offset 0, which leads to
  // that NUL, an empty string.
  std::memset(rec, 0, kHelperHeader + 1);
  int used = 1;  // data byte 0 stays 0
  bool seen[8] = {};
  size_t i = 0;
  while (i < body.size()) {
    std::string key, value;
    bool in_value = false;
    bool ended = false;
    // Collects one pair. Only the first "=" separates key from value, later ones belong to the
    // value; "word=a\:b:" gives the key "word" and the value "a:b". The last pair may lack its
    // ":".
    for (; i < body.size() && !ended; ++i) {
      char ch = body[i];
      if (ch == '\\' && i + 1 < body.size()) {
        ch = body[++i];
      } else if (ch == ':') {
        ended = true;
        continue;
      } else if (ch == '=' && !in_value) {
        in_value = true;
        continue;
      }
      (in_value ? value : key) += ch;
    }
    if (!ended && key.empty() && value.empty()) break;  // blanks after the last pair
    // A value without a key refuses the whole line, whereas an unusable pair further down is only
    // reported and left out.
    if (key.empty()) return refuse(r, "item SYC_LNGST -> %s non acceptable, ", body);
    int field = -1;
    for (int f = 0; f < 8; ++f) {
      if (f != 1 && key == kKeys[f]) field = f;  // "synchro" is not read back
    }
    // Skips unknown keys, repeated keys (the first value stands) and values that, with their NUL,
    // would run past the data area.
    if (field < 0 || seen[field] || used + static_cast<int>(value.size()) + 1 > kHelperData) {
      SycMsg(m_task->engine, 2, "item SYC_LNGST -> partie %s non acceptable\n", key.c_str());
      continue;
    }
    seen[field] = true;
    // For "word=ab:tag=c:" the word gets offset 1 and the tag, field 4, gets offset 4 at byte 8 of
    // the record. The data then ends at 6, giving an item of 26 bytes.
    kvx::store_native<uint16_t>(rec + 2 * field, static_cast<uint16_t>(used));
    std::memcpy(rec + kHelperHeader + used, value.c_str(), value.size() + 1);
    used += static_cast<int>(value.size()) + 1;
  }
  *item = payload_item(SYC_LNGST, kHelperHeader + used);
  return true;
}

// label [first,second] then points "pos [first,second]" with absolute
// values; the record keeps each point's change from the previous one.
bool Reader::parse_phoneme(SycItem* item, Refusal* r) {
  // Marks the refusal as a phoneme one, for which plain_read_item has its own message, so no
  // format is set.
  auto violation = [&]() {
    r->phoneme = true;
    return false;
  };
  if (m_tokens.size() < 2 || m_tokens[1].empty() || m_tokens[1].size() > 2) return violation();
  uint8_t* rec = m_in->data;
  // Clears the largest possible record, so fields that the line does not give are zero rather than
  // left from an earlier payload.
  std::memset(rec, 0, SYC_PHO_HEADER_SIZE + SYC_PHO_MAX_POINTS * SYC_PHO_POINT_SIZE);
  rec[2] = static_cast<uint8_t>(m_tokens[1][0]);
  // A label always fills two bytes; a single character is padded with a blank.
  rec[3] = static_cast<uint8_t>(m_tokens[1].size() > 1 ? m_tokens[1][1] : ' ');
  if (m_tokens.size() == 2) {
    // A label alone is complete: the first value defaults to 100, the second stays 0 and there are
    // no points.
    kvx::store_native<int16_t>(rec + 4, 100);
    *item = payload_item(SYC_PHO, SYC_PHO_HEADER_SIZE);
    return true;
  }
  long first, second;
  if (!number(2, &first) || !number(3, &second) || first < 0 || first > 1000 || second < INT16_MIN ||
      second > INT16_MAX) {
    return violation();
  }
  kvx::store_native<int16_t>(rec + 4, static_cast<int16_t>(first));
  kvx::store_native<int16_t>(rec + 6, static_cast<int16_t>(second));
  // Tokens 2 and 3 were just read, so the size is at least 4 and the subtraction cannot wrap. What
  // follows must be whole triples: 7 tokens make one point, 8 are refused.
  if ((m_tokens.size() - 4) % 3 != 0) return violation();
  int count = 0;
  // The absolute values reached so far, from which the next point's change is computed.
  long prev_first = first, prev_second = second;
  for (size_t t = 4; t < m_tokens.size(); t += 3) {
    long pos, f, s;
    if (!number(t, &pos) || !number(t + 1, &f) || !number(t + 2, &s)) return violation();
    // The position is stored in one unsigned byte, the first change in a signed byte and the
    // second in 16 bits, hence these limits on each step.
    if (pos < 0 || pos > 255 || f < 0 || f > 1000 || std::labs(f - prev_first) > 127 ||
        std::labs(s - prev_second) > 32767) {
      return violation();
    }
    uint8_t* point;
    long base_first = prev_first, base_second = prev_second;
    if (count < SYC_PHO_MAX_POINTS) {
      point = rec + SYC_PHO_HEADER_SIZE + count * SYC_PHO_POINT_SIZE;
      ++count;
    } else {
      // Further points are added into the tenth: its change now reaches
      // this point's values (kept within the record's field ranges).
      point = rec + SYC_PHO_HEADER_SIZE + (SYC_PHO_MAX_POINTS - 1) * SYC_PHO_POINT_SIZE;
      // Taking back the change stored in the last point gives the values before it. If the ninth
      // point reached 200 and the tenth 250, an eleventh at 280 starts again from 200 and stores
      // 80.
      base_first -= static_cast<int8_t>(point[1]);
      base_second -= kvx::load_native<int16_t>(point + 2);
    }
    // Only merged points can need the clamp, since two allowed steps may add up to too much: 200,
    // 300, 400 asks for a change of 200 and stores 127.
    const long df = std::clamp(f - base_first, -128L, 127L);
    const long ds = std::clamp(s - base_second, static_cast<long>(INT16_MIN), static_cast<long>(INT16_MAX));
    point[0] = static_cast<uint8_t>(pos);
    point[1] = static_cast<uint8_t>(static_cast<int8_t>(df));
    kvx::store_native<int16_t>(point + 2, static_cast<int16_t>(ds));
    // Follows what the record really reaches, not what the line asked for (327 rather than 400 in
    // such a case), so later changes start from the stored values.
    prev_first = base_first + df;
    prev_second = base_second + ds;
  }
  // The point count heads the record but is known only now; merged points do not raise it.
  kvx::store_native<int16_t>(rec, static_cast<int16_t>(count));
  *item = payload_item(SYC_PHO, SYC_PHO_HEADER_SIZE + count * SYC_PHO_POINT_SIZE);
  return true;
}

// Compares the first token with the tables, then with the kinds that have a syntax of their own.
// Names must match in full and in case, and whatever is left over is refused at the end.
bool Reader::parse(SycItem* item, Refusal* r) {
  // The conditional yields a temporary copy, which the const reference keeps alive until the
  // method returns.
  const std::string& kind = m_tokens.empty() ? std::string() : m_tokens[0];
  // Kinds whose payload is the text between the braces. The code comes from syc_kind_by_name, so a
  // name added here must be known there too.
  static const char* const kTextKinds[] = {
      "SYC_TXT",          "SYC_ORTHO",        "SYC_PTM_WORD",     "SYC_PTM_SEPR",     "SYC_EXCEPT_ORTHO",
      "SYC_EXCEPT_PHONE", "SYC_SIG_FILE",     "SYC_VOX_NAME",     "SYC_GRAPHON",      "SYC_ALL_TRAN",
      "SYC_ALL_PARS",     "SYC_ALL_PRE_SEPR", "SYC_ALL_MOR_SEPR", "SYC_ALL_PRE_WORD", "SYC_ALL_MOR_WORD",
      "SYC_ESP_FRA",      "SYC_CHARACT",      "SYC_WORD",         "SYC_PARTIAL",      "SYC_PUNCT",
      "SYC_EOS",          "SYC_TAG",          "SYC_BRACKET",      "SYC_XSC"};
  // Kinds that carry one required number as the item's value, with no payload.
  static const struct {
    const char* name;
    int16_t kind;
    const char* message;
  } kNumberKinds[] = {
      {"SYC_PROMPT", SYC_PROMPT, " incorrect item SYC_PROMPT, "},
      {"SYC_ALL_ACC_WORD", SYC_ALL_ACC_WORD, " incorrect item SYC_ALL_ACC_WORD , "},
      {"SYC_ALL_ACCNT", SYC_ALL_ACCNT, "item SYC_ALL_ACCNT incorrect, "},
      {"SYC_ALL_GRAPH", SYC_ALL_GRAPH, "item SYC_ALL_GRAPH incorrect, "},
      {"SYC_ALL_GROUP", SYC_ALL_GROUP, "item SYC_ALL_GROUP incorrect, "},
      {"SYC_ALL_CONST", SYC_ALL_CONST, "item SYC_ALL_CONST incorrect, "},
      {"SYC_ALL_PHRID", SYC_ALL_PHRID, "item SYC_ALL_PHRID incorrect, "},
  };
  // This list and the next both refuse the line and differ only in the message. With SYC_FIN here,
  // a line cannot end the input; only the end of the stream or a read error does.
  static const char* const kNotAcceptable[] = {"SYC_UAC", "SYC_UAC_ID", "SYC_UAC_ID2", "SYC_UAC_REF",
                                               "SYC_UAC_FAC", "SYC_PHO_SYNC", "SYC_SIG", "SYC_NIP",
                                               "SYC_NIP_F2S", "SYC_NOP", "SYC_FIN"};
  static const char* const kIgnored[] = {"SYC_LANG", "SYC_DIACR", "SYC_C_SEX", "SYC_C_PRO", "SYC_C_PHO",
                                         "SYC_C_UAC", "SYC_C_SIG", "SYC_NOTIF", "SYC_C_SIG_FILE", "SYC_CMDINIT"};

  for (const char* name : kTextKinds) {
    if (kind != name) continue;
    std::string text;
    if (!text_between_braces(&text)) return refuse(r, "text item  -> %s not acceptable, ", kind);
    // Restores the line end that the one-line form cannot hold, so the text ends like an ordinary
    // line of input.
    if (kind == "SYC_TXT") text += '\n';
    *item = text_item(static_cast<int16_t>(syc_kind_by_name(name)), text);
    return true;
  }
  for (const auto& n : kNumberKinds) {
    if (kind != n.name) continue;
    long v;
    if (!number(1, &v)) return refuse(r, n.message, "");
    *item = SycItemMake(n.kind, static_cast<int32_t>(v));
    return true;
  }
  for (const char* name : kNotAcceptable) {
    if (kind == name) return refuse(r, "item %s not acceptable, ", kind);
  }
  for (const char* name : kIgnored) {
    if (kind == name) return refuse(r, "item %s ignored, ", kind);
  }

  if (kind == "SYC_SGM") return parse_sgm(item, r);
  if (kind == "SYC_VOX") return parse_voice(item, r);
  if (kind == "SYC_LNGST") return parse_helper(item, r);
  // All three names produce a SYC_PHO item; the name on the line is not kept.
  if (kind == "SYC_PHO" || kind == "SYC_PHO_PROSO" || kind == "SYC_UAC_PROSO") return parse_phoneme(item, r);
  if (kind == "SYC_ALPHA") {
    const std::string word = m_tokens.size() > 1 ? m_tokens[1] : std::string();
    int coding = -1;
    // Each name is accepted in all lower or all upper case only. An unknown or missing name leaves
    // -1 and refuses the line.
    if (word == "iso" || word == "ISO") coding = 8;
    else if (word == "dos" || word == "DOS") coding = 0;
    else if (word == "cp1251" || word == "CP1251") coding = 27;
    else if (word == "cp866" || word == "CP866") coding = 25;
    if (coding < 0) return refuse(r, "item code alpha-> %s non acceptable, ", word);
    *item = SycItemMake(SYC_ALPHA, coding);
    return true;
  }
  if (kind == "SYC_PRO") {
    long first, second = 0;
    // The text is a single token, so it cannot contain blanks. The first number is required, the
    // second defaults to 0.
    if (m_tokens.size() < 3 || !number(2, &first) || (m_tokens.size() > 3 && !number(3, &second))) {
      return refuse(r, "item %s not acceptable, ", kind);
    }
    const std::string& text = m_tokens[1];
    // Leaves room for the two 16-bit numbers and the NUL. The NUL is written but not counted in
    // the item's length, unlike in SYC_PAROLA below.
    const size_t n = std::min(text.size(), sizeof m_in->data - 5);
    kvx::store_native<int16_t>(m_in->data, static_cast<int16_t>(first));
    kvx::store_native<int16_t>(m_in->data + 2, static_cast<int16_t>(second));
    std::memcpy(m_in->data + 4, text.data(), n);
    m_in->data[4 + n] = '\0';
    *item = payload_item(SYC_PRO, static_cast<int>(n) + 4);
    return true;
  }
  if (kind == "SYC_CRY") {
    long first, second;
    if (!number(1, &first) || !number(2, &second)) return refuse(r, "item %s not acceptable, ", kind);
    // The record holds the numbers in the reverse of their order on the line.
    kvx::store_native<int16_t>(m_in->data + 2, static_cast<int16_t>(first));
    kvx::store_native<int16_t>(m_in->data, static_cast<int16_t>(second));
    *item = payload_item(SYC_CRY, 4);
    return true;
  }
  if (kind == "SYC_SIL") {
    long v;
    // Zero is refused here, while SYC_SUPSIL below accepts it.
    if (!number(1, &v) || v <= 0) return refuse(r, "incorrect item SYC_SIL , ", "");
    *item = SycItemMake(SYC_SIL, static_cast<int32_t>(v));
    return true;
  }
  if (kind == "SYC_SUPSIL") {
    long v;
    if (!number(1, &v) || v < 0) return refuse(r, "incorrect item SYC_SUPSIL , ", "");
    *item = SycItemMake(SYC_SUPSIL, static_cast<int32_t>(v));
    return true;
  }
  if (kind == "SYC_FLUSH") {
    long v = 0;
    // The value may be left out and is then 0, but one that is given must be valid.
    if (m_tokens.size() > 1 && (!number(1, &v) || v < 0)) return refuse(r, "incorrect item SYC_FLUSH , ", "");
    *item = SycItemMake(SYC_FLUSH, static_cast<int32_t>(v));
    return true;
  }
  if (kind == "SYC_PARAM") {
    const std::string word = m_tokens.size() > 1 ? m_tokens[1] : std::string();
    int code = word == "MOD_PITCH" ? MOD_PITCH : word == "MOD_DUREE" ? MOD_DUREE : word == "MOD_VOLUM" ? MOD_VOLUM : -1;
    long v;
    // The parameter code goes into the high half of the value and the low 16 bits of the number
    // into the low half, so -5 is stored as 0xFFFB.
    if (code < 0 || !number(2, &v)) return refuse(r, "item %s not acceptable, ", word);
    *item = SycItemMake(SYC_PARAM, static_cast<int32_t>((static_cast<uint32_t>(code) << 16) | (v & 0xFFFF)));
    return true;
  }
  if (kind == "SYC_PAROLA") {
    std::string text;
    if (!text_between_braces(&text)) return refuse(r, "item SYC_PAROLA -> %s not acceptable, ", kind);
    // Keeps what stands before the first ":", "(" or ")"; without one of these the text stays
    // whole.
    text = text.substr(0, text.find_first_of(":()"));
    const size_t n = std::min(text.size(), sizeof m_in->data - 7);
    m_in->data[0] = 200;
    m_in->data[1] = 23;
    // This length counts the NUL: "abc" stores 4 here, and the item is 6 + 4 = 10 bytes long.
    kvx::store_native<int16_t>(m_in->data + 2, static_cast<int16_t>(n + 1));
    kvx::store_native<int16_t>(m_in->data + 4, 0);
    std::memcpy(m_in->data + 6, text.data(), n);
    m_in->data[6 + n] = '\0';
    *item = payload_item(SYC_PAROLA, static_cast<int>(n) + 7);
    return true;
  }
  if (kind == "SYC_DEF_SPELL") {
    int pairs = 0;
    // Reads tokens in pairs, a character and its number, and ignores an unpaired last token. "a 5
    // b 6" gives the four bytes 'a', 5, 'b', 6.
    for (size_t t = 1; t + 1 < m_tokens.size() && 2 * pairs + 2 <= static_cast<int>(sizeof m_in->data); t += 2) {
      long v;
      if (!to_number(m_tokens[t + 1], &v)) return refuse(r, "item %s not acceptable, ", kind);
      // Only the first character of the token and the low byte of the number are kept.
      m_in->data[2 * pairs] = static_cast<uint8_t>(m_tokens[t][0]);
      m_in->data[2 * pairs + 1] = static_cast<uint8_t>(v);
      ++pairs;
    }
    *item = payload_item(SYC_DEF_SPELL, 2 * pairs);
    return true;
  }
  if (kind == "SYC_NULL") return refuse(r, "item %s non acceptable, ", kind);
  if (kind == "SYC_SWITCH") return refuse(r, "ignored item SYC_SWITCH , ", "");
  if (kind.size() > 4 && kind.compare(kind.size() - 4, 4, "_HLP") == 0) return refuse(r, "item %s ignored, ", kind);
  return refuse(r, " incorrect code SYC (%s), ", kind);
}

}  // namespace

SycItem plain_read_item(SycTask* task, SycPlainIn* in) {
  SycProcess* engine = task->engine;
  // Each pass reads one line; only a refused line leads to another pass, so the caller never sees
  // a refusal.
  for (;;) {
    // The end is remembered: a further call reports it and returns SYC_FIN again without touching
    // the stream.
    if (in->eof) {
      SycMsg(engine, 1, "Lecture plain sur stream ferm\xe9.\n");
      return SycItemMake(SYC_FIN, SYC_FIN_STREAM);
    }
    // Takes at most 511 characters, so a longer line arrives in pieces, each handled as a line of
    // its own.
    if (std::fgets(in->line, sizeof in->line, in->stream) == nullptr) {
      // Saved at once, because the calls that follow may change errno.
      const int err = errno;
      in->error = std::ferror(in->stream);
      if (in->error) {
        char text[128];
        SycMsg(engine, 2, "Erreur de lecture plain%s,\n\tferror= %d, errno= %d,\n\t%s .\n",
               std::feof(in->stream) ? " (eof detecte)" : " ", in->error, err, strerror_r(err, text, sizeof text));
      }
      in->eof = 1;
      return SycItemMake(SYC_FIN, SYC_FIN_STREAM);
    }
    size_t len = std::strlen(in->line);
    const bool had_newline = len > 0 && in->line[len - 1] == '\n';
    // The newline is removed for the parser and remembered, so that plain text gets it back and a
    // last line without one stays without.
    if (had_newline) in->line[--len] = '\0';

    // A line without the prefix is itself the text, so an empty line becomes a text of one
    // newline.
    if (std::strncmp(in->line, "SYC_", 4) != 0) {
      std::memcpy(in->data, in->line, len);
      if (had_newline) in->data[len++] = '\n';
      in->data_len = static_cast<int32_t>(len);
      in->data_pos = 0;
      return SycItemWithPayload(SYC_TXT, static_cast<int16_t>(len), in->data);
    }

    Reader reader(task, in, in->line);
    SycItem item{SYC_NULL, 0, 0};
    Refusal refusal;
    if (reader.parse(&item, &refusal)) return item;

    // The part from the first blank or tab on, empty when there is none; the messages below print
    // it without the kind name.
    const char* rest = in->line + std::strcspn(in->line, " \t");
    if (refusal.phoneme) {
      SycMsg(engine, 2, "%s%s\n", "ligne SYC_PHO incorrecte (ignoree) :\nSYC_PHO\t", rest);
    } else {
      char message[SYC_PLAIN_LINE_SIZE + 64];
      std::snprintf(message, sizeof message, refusal.format, refusal.arg.c_str());
      SycMsg(engine, 2, "%s", message);
    }
    // Completes the message above, whose formats end in a comma rather than a line end.
    SycMsg(engine, 2, "nosy line ignored: ... %s\n", rest);
  }
}

// ---------------------------------------------------------------------------
// The seven callbacks.

void* fopen_nos_in(SycTask* task, const char* name) {
  // The zeroed block already means an unowned stream, no payload, no error and no end seen.
  auto* in = static_cast<SycPlainIn*>(std::calloc(1, sizeof(SycPlainIn)));
  if (in == nullptr) {
    SycMsg(task->engine, 4, "-> malloc() error in fopen_nos_in() in :\n");
    SycMsgWhere(task, "global/appl/appl", __LINE__);
    return nullptr;
  }
  if (name == nullptr || name[0] == '\0') {
    in->stream = stdin;
  } else {
    in->stream = std::fopen(name, "r");
    in->owned = 1;
  }
  if (in->stream == nullptr) {
    SycMsg(task->engine, 4, "-> impossible to open input %s in fopen_nos_in() in :\n", name);
    SycMsgWhere(task, "global/appl/appl", __LINE__);
    std::free(in);
    return nullptr;
  }
  return in;
}

void fclose_nos_in(SycTask*, void* state) {
  auto* in = static_cast<SycPlainIn*>(state);
  if (in == nullptr) return;
  // Standard input is left open for the rest of the process; only a file opened by name is closed.
  if (in->owned) std::fclose(in->stream);
  std::free(in);
}

SycItem plain_line_read_item(SycTask* task, void* state) {
  return plain_read_item(task, static_cast<SycPlainIn*>(state));
}

int plain_line_read_data(SycTask*, void* state, int n, void* buffer) {
  auto* in = static_cast<SycPlainIn*>(state);
  // Serves the payload of the last item read, in as many calls as the reader likes: with 10 bytes
  // left, two requests for 8 return 8 and then 2, and a third returns 0.
  const int left = in->data_len - in->data_pos;
  if (n > left) n = left;
  if (n <= 0) return 0;
  std::memcpy(buffer, in->data + in->data_pos, static_cast<size_t>(n));
  in->data_pos += n;
  return n;
}

void* fopen_nos_out(SycTask* task, const char* name) {
  if (name == nullptr || name[0] == '\0') return stdout;
  FILE* stream = std::fopen(name, "w");
  if (stream == nullptr) {
    SycMsg(task->engine, 4, "-> impossible to open output %s in fopen_nos_out() in :\n", name);
    SycMsgWhere(task, "global/appl/appl", __LINE__);
  }
  // Null when the file could not be opened, after the report.
  return stream;
}

void fclose_nos_out(SycTask*, void* stream) {
  auto* out = static_cast<FILE*>(stream);
  if (out == stdout) {
    // Standard output is shared with the process, so it is flushed but stays open.
    std::fflush(out);
  } else if (out != nullptr) {
    std::fclose(out);
  }
}

int plain_line_write_item(SycTask* task, void* stream, SycItem item) {
  auto* out = static_cast<FILE*>(stream);
  std::fprintf(out, "%s\n", item_to_text(task->engine, item, 1, 1));
  // Flushed after each item, so whoever reads the output sees it without waiting for the buffer to
  // fill.
  std::fflush(out);
  return item.length;
}

SycModuleDesc syc_null_module() {
  SycModuleDesc row{};
  row.text = "null";
  row.line_in_open = fopen_nos_in;
  row.line_in_close = fclose_nos_in;
  row.line_read_item = plain_line_read_item;
  row.line_read_data = plain_line_read_data;
  row.line_out_open = fopen_nos_out;
  row.line_out_close = fclose_nos_out;
  row.line_write_item = plain_line_write_item;
  return row;
}
