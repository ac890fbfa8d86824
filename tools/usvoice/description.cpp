// Reading the text description of a unit-selection voice.
#include "tools/usvoice/description.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tools/voicekit/writer.h"

namespace kvx::usvoice {

// Turns the line-oriented text into a Description. Both entry points at the end reset the output
// and run one Parser, which splits each line into words and hands them to the handler for the
// first word. An include line runs parse again on the same Parser, so an open recording or rules
// block carries over between files. Labels become indices as soon as they are read, so a phone
// line must come before the lines that name it. The first error stops everything, with its
// position in front of the message.
int Description::phone(const std::string& label) const {
  for (size_t i = 0; i < phones.size(); ++i)
    if (phones[i].label == label) return static_cast<int>(i);
  return -1;
}

namespace {

// "v/a.txt" gives "v" and "a.txt" gives ".". "/a.txt" gives an empty string, which still works
// because include puts a "/" after it.
std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Only a file that cannot be opened fails; an empty one yields an empty text. Binary mode keeps
// the bytes as they are.
bool read_text(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *text = all.str();
  return true;
}

// Writes straight into the caller's description and error string, so both must outlive it. After a
// failure the description holds whatever was read before the bad line.
class Parser {
 public:
  Parser(Description* d, std::string* error) : m_d(*d), m_error(*error) {}

  bool parse(const std::string& text, const std::string& folder, const std::string& source, int depth) {
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      m_where = source + ":" + std::to_string(number) + ": ";
      // Tested before the line is split, so rule text is copied raw: blank lines, "#" lines and
      // "include" lines all belong to it. The closing line must match exactly, without spaces
      // around it.
      if (m_in_rules) {
        if (line == "end rules") {
          m_in_rules = false;
        } else {
          m_d.rules += line + "\n";
        }
        continue;
      }
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string word; words >> word;) w.push_back(word);
      // Looks at the first word, so an indented "#" also starts a comment, while a "#" later in a
      // line is an ordinary word.
      if (w.empty() || w[0][0] == '#') continue;
      if (w[0] == "include") {
        if (!include(w, folder, depth)) return false;
        continue;
      }
      if (!statement(w)) return false;
    }
    // Checked for the outermost text only, so a block may open in an included file and close in
    // the file that includes it.
    if (depth == 0 && (m_recording != nullptr || m_in_rules)) return fail("the description ends inside a block");
    return true;
  }

 private:
  // Always returns false, so a caller can report and leave in one return statement.
  bool fail(const std::string& text) {
    m_error = m_where + text;
    return false;
  }

  // The whole word must be used up: "12x" stops at "x" and is refused. A value too large for long
  // is clamped by strtol and then fails the range test. *out changes only on success.
  bool number(const std::string& word, long lo, long hi, long* out) {
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || v < lo || v > hi) return fail("'" + word + "' is not a number from " +
                                                                      std::to_string(lo) + " to " + std::to_string(hi));
    *out = v;
    return true;
  }

  bool byte(const std::string& word, uint8_t* out) {
    long v = 0;
    if (!number(word, 0, 255, &v)) return false;
    *out = static_cast<uint8_t>(v);
    return true;
  }

  bool phone_of(const std::string& label, int* out) {
    *out = m_d.phone(label);
    return *out >= 0 || fail("unknown phone '" + label + "'");
  }

  // The depth limit ends a file that includes itself: the outermost text is depth 0, an include at
  // depth 8 is still followed, and one at depth 9 is refused.
  bool include(const std::vector<std::string>& w, const std::string& folder, int depth) {
    if (w.size() != 2) return fail("include takes one file");
    if (depth > 8) return fail("includes nest too deep");
    const std::string path = w[1][0] == '/' ? w[1] : folder + "/" + w[1];
    std::string text;
    if (!read_text(path, &text)) return fail("cannot read " + path);
    // The nested parse leaves its own last line in m_where. Putting the old position back matters
    // when the include is the final line, since the open-block error would otherwise name the
    // included file.
    const std::string where = m_where;
    if (!parse(text, folder_of(path), path, depth + 1)) return false;
    m_where = where;
    return true;
  }

  // A trailing "part P" of a unit line; the words before it.
  bool part_of(std::vector<std::string>* w, int* part) {
    *part = 0;
    // "diphone a b part 1" is cut to three words with part 1, so callers can then count words. The
    // word "part" cannot be mistaken for a phone, because labels have at most two characters.
    // Whether the voice has that many parts is tested by the writer, as the parts line may come
    // later.
    if (w->size() >= 2 && (*w)[w->size() - 2] == "part") {
      long p = 0;
      if (!number(w->back(), 0, 4, &p)) return false;
      *part = static_cast<int>(p);
      w->resize(w->size() - 2);
    }
    return true;
  }

  // A key with the wrong number of words matches no branch and ends in the last error. A repeated
  // line replaces the earlier value.
  bool header(const std::vector<std::string>& w) {
    const std::string& key = w[0];
    long v = 0;
    if (key == "dictionary" && w.size() == 2) {
      m_d.name = w[1];
    } else if (key == "type" && w.size() == 2) {
      if (w[1] == "DIPHONE") m_d.type = UnitType::Diphone;
      else if (w[1] == "CRYPTO") m_d.type = UnitType::Crypto;
      else if (w[1] == "POLYPHONE") m_d.type = UnitType::Polyphone;
      else return fail("unknown unit type '" + w[1] + "'");
    } else if (key == "language" && w.size() == 2) {
      m_d.language = w[1];
    } else if (key == "sex" && w.size() == 2) {
      if (w[1] != "homme" && w[1] != "femme") return fail("sex is homme or femme");
      m_d.male = w[1] == "homme";
    } else if (key == "pitch" && w.size() == 4) {
      for (int k = 0; k < 3; ++k) {
        if (!number(w[static_cast<size_t>(k) + 1], 1, 1000, &v)) return false;
        m_d.pitch[k] = static_cast<int>(v);
      }
    } else if ((key == "speed" || key == "energy" || key == "rate" || key == "parts") && w.size() == 2) {
      // Upper limits are 48000 for rate, 5 for parts and 1000 for speed and energy. Five parts
      // agree with the part numbers 0 to 4 accepted elsewhere.
      const long hi = key == "rate" ? 48000 : key == "parts" ? 5 : 1000;
      if (!number(w[1], key == "parts" || key == "rate" ? 1 : 0, hi, &v)) return false;
      (key == "speed" ? m_d.speed : key == "energy" ? m_d.energy : key == "rate" ? m_d.rate : m_d.parts) =
          static_cast<int>(v);
    } else if (key == "coding" && w.size() == 2) {
      if (w[1] == "HNM") m_d.coding = Coding::Hnm;
      else if (w[1] == "LIN") m_d.coding = Coding::Linear;
      else return fail("coding is HNM or LIN");
    } else {
      return fail("cannot read '" + key + "' here");
    }
    return true;
  }

  bool phone(const std::vector<std::string>& w) {
    if (w.size() != 4 && w.size() != 5) return fail("phone LABEL TYPE CLASS [WEIGHT]");
    voicekit::Phone p;
    p.label = w[1];
    if (p.label.empty() || p.label.size() > 2) return fail("a phone label has one or two characters");
    if (m_d.phone(p.label) >= 0) return fail("phone '" + p.label + "' given twice");
    p.type = voicekit::phone_type_of_word(w[2]);
    if (p.type == 0) return fail("unknown phone type '" + w[2] + "'");
    p.phone_class = voicekit::phone_class_of_word(w[3]);
    if (p.phone_class == 0) return fail("unknown phone class '" + w[3] + "'");
    // Taken before the push, so it equals the phone's index: the first phone gets 0.
    p.number = static_cast<int16_t>(m_d.phones.size());
    if (w.size() == 5) {
      char* end = nullptr;
      p.weight = std::strtof(w[4].c_str(), &end);
      // The negated comparison also refuses NaN, which "weight < 0" would let through.
      if (*end != '\0' || !(p.weight >= 0.0f)) return fail("bad weight '" + w[4] + "'");
    }
    m_d.phones.push_back(p);
    return true;
  }

  // Takes its own copy of the words because part_of shortens it.
  bool units(std::vector<std::string> w) {
    int part = 0;
    if (!part_of(&w, &part)) return false;
    if (w[0] == "diphones") {
      if (w.size() != 2 || w[1] != "all") return fail("diphones all [part P]");
      // Pairs only the phones given so far, each with itself too: 30 phones make 900 diphones.
      for (size_t a = 0; a < m_d.phones.size(); ++a)
        for (size_t b = 0; b < m_d.phones.size(); ++b) add_diphone(static_cast<int>(a), static_cast<int>(b), part);
      return true;
    }
    if (w[0] == "diphone" || w[0] == "missing") {
      int a = 0, b = 0;
      if (w.size() != 3) return fail(w[0] + " A B");
      if (!phone_of(w[1], &a) || !phone_of(w[2], &b)) return false;
      if (w[0] == "diphone") {
        add_diphone(a, b, part);
      } else {
        // Removing a pair that is not there is no error, and a later diphone line can add it
        // again, so the order of these lines counts.
        std::erase_if(m_d.diphones, [&](const Diphone& d) { return d.a == a && d.b == b; });
      }
      return true;
    }
    Crypto c;
    c.part = part;
    for (size_t k = 1; k < w.size(); ++k) {
      int p = 0;
      if (!phone_of(w[k], &p)) return false;
      c.phones.push_back(p);
    }
    if (c.phones.size() < 3 || c.phones.size() > static_cast<size_t>(kCryptoMaxPhones))
      return fail("a crypto-polyphone has 3 to 32 phones");
    m_d.cryptos.push_back(c);
    return true;
  }

  // Keeps one entry per pair. After "diphones all", a line "diphone A B part 1" therefore just
  // moves that pair to part 1.
  void add_diphone(int a, int b, int part) {
    for (Diphone& d : m_d.diphones) {
      if (d.a == a && d.b == b) {
        d.part = part;
        return;
      }
    }
    m_d.diphones.push_back(Diphone{a, b, part});
  }

  bool recording(std::vector<std::string> w) {
    m_d.recordings.emplace_back();
    Recording& r = m_d.recordings.back();
    if (w.size() < 2) return fail("recording NAME [part P] [boundary C]");
    r.name = w[1];
    // Options come as name and value, so a valid line has an even number of words. "recording x
    // part" has three: the loop skips it and the parity test below refuses it.
    for (size_t k = 2; k + 1 < w.size(); k += 2) {
      long v = 0;
      if (w[k] == "part") {
        if (!number(w[k + 1], 0, 4, &v)) return false;
        r.part = static_cast<int>(v);
      } else if (w[k] == "boundary") {
        r.boundary = w[k + 1] == "none" ? kNone : static_cast<uint8_t>(w[k + 1][0]);
      } else {
        return fail("recording NAME [part P] [boundary C]");
      }
    }
    if (w.size() % 2 != 0) return fail("recording NAME [part P] [boundary C]");
    // The pointer into the vector stays good because no recording can be added until "end" clears
    // it.
    m_recording = &r;
    return true;
  }

  bool recorded(const std::vector<std::string>& w) {
    Recording& r = *m_recording;
    if (w[0] == "end" && w.size() == 1) {
      m_recording = nullptr;
      return true;
    }
    if (w[0] == "ph") {
      RecordedPhoneme ph;
      // The length is tested first so that w[1] exists. For a long enough line, phone_of has
      // already set the message, hence the plain false.
      if (w.size() < 8 || !phone_of(w[1], &ph.phone)) return w.size() < 8 ? fail("ph LABEL P R D P R D ...") : false;
      for (int k = 0; k < 6; ++k)
        if (!byte(w[static_cast<size_t>(k) + 2], &ph.code[static_cast<size_t>(k)])) return false;
      for (size_t k = 8; k < w.size(); k += 3) {
        if (k + 2 >= w.size() || (w[k] != "syll" && w[k] != "word")) return fail("syll B E / word B E");
        uint8_t* b = w[k] == "syll" ? &ph.syllable_begin : &ph.word_begin;
        uint8_t* e = w[k] == "syll" ? &ph.syllable_end : &ph.word_end;
        if (!byte(w[k + 1], b) || !byte(w[k + 2], e)) return false;
      }
      r.phonemes.push_back(ph);
      return true;
    }
    if (w[0] == "units" && w.size() == 2 && w[1] == "pairs") {
      // Covers the phonemes read so far, so it belongs after the ph lines: three phonemes give
      // units 0-1 and 1-2.
      for (size_t k = 0; k + 1 < r.phonemes.size(); ++k)
        r.units.push_back(RecordedUnit{static_cast<int>(k), static_cast<int>(k) + 1, {}, {}});
      return true;
    }
    if (w[0] == "unit") {
      RecordedUnit u;
      long v = 0;
      if (w.size() < 3 || !number(w[1], 0, 254, &v)) return w.size() < 3 ? fail("unit S E ...") : false;
      u.first = static_cast<int>(v);
      if (!number(w[2], 0, 254, &v)) return false;
      u.last = static_cast<int>(v);
      // Each group is nine words, a side name and eight bytes. Whether the unit's ends fit the
      // recording is left to the writer, because more phonemes may follow.
      for (size_t k = 3; k < w.size(); k += 9) {
        if (k + 8 >= w.size() || (w[k] != "left" && w[k] != "right")) return fail("left V1..V8 / right V1..V8");
        std::array<uint8_t, 8>& vec = w[k] == "left" ? u.left : u.right;
        for (size_t j = 0; j < 8; ++j)
          if (!byte(w[k + 1 + j], &vec[j])) return false;
      }
      r.units.push_back(u);
      return true;
    }
    return fail("cannot read '" + w[0] + "' in a recording");
  }

  bool statement(const std::vector<std::string>& w) {
    // An open recording takes every line up to its "end", so phone or header lines are refused
    // inside it.
    if (m_recording != nullptr) return recorded(w);
    if (w[0] == "phone") return phone(w);
    if (w[0] == "diphones" || w[0] == "diphone" || w[0] == "missing" || w[0] == "crypto") return units(w);
    if (w[0] == "recording") return recording(w);
    if (w[0] == "rules" && w.size() == 1) {
      m_in_rules = true;
      return true;
    }
    return header(w);
  }

  Description& m_d;
  std::string& m_error;
  std::string m_where;
  Recording* m_recording = nullptr;
  bool m_in_rules = false;
};

}  // namespace

bool parse_description(const std::string& text, const std::string& folder, Description* out, std::string* error) {
  *out = Description{};
  return Parser(out, error).parse(text, folder, "description", 0);
}

// If the file cannot be read, *out keeps its old content; otherwise it is reset to the defaults
// first.
bool read_description(const std::string& path, Description* out, std::string* error) {
  std::string text;
  if (!read_text(path, &text)) {
    *error = path + ": cannot be read";
    return false;
  }
  *out = Description{};
  return Parser(out, error).parse(text, folder_of(path), path, 0);
}

}  // namespace kvx::usvoice
