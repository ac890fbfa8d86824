// The unit-dictionary descriptor loader.
#include <cstdlib>
#include <initializer_list>
#include <cstring>

#include "base/bounded.h"
#include "global/appl/dicophon.h"
#include "global/appl/dicophon_read.h"

namespace dicophon {

// Reads a dictionary descriptor, a text file with one value per line, into a zeroed DicophonDesc
// block. The first line selects the layout: a known version line gives one of four forms, and
// otherwise that line is already the language. DescParser consumes the remaining lines in strict
// order, so a line read at the wrong point shifts the meaning of those after it. Numbers out of
// range are reported and kept, while a missing line or an unknown keyword ends the reading.
// load_text owns the file and the block and marks the record from the parser's result.
FILE* open_text(const SycStad* stad) { return std::fopen(stad->path, "re"); }

// The whole line must match, case and spaces included. The result packs month and year, so
// "version Octobre 94" gives 1094. The phone-list loader uses the same test to choose how it looks
// for the phones.
int descriptor_form(const char* line) {
  if (std::strcmp(line, "version Avril 92") == 0) return 492;
  if (std::strcmp(line, "version Septembre 92") == 0) return 992;
  if (std::strcmp(line, "version Mars 93") == 0) return 393;
  if (std::strcmp(line, "version Octobre 94") == 0) return 1094;
  return 0;
}

}  // namespace dicophon

namespace {

using dicophon::LineReader;

bool is_any(const char* line, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (std::strcmp(line, w) == 0) return true;
  return false;
}

bool starts_any(const char* line, std::initializer_list<const char*> prefixes) {
  for (const char* p : prefixes)
    if (std::strncmp(line, p, std::strlen(p)) == 0) return true;
  return false;
}

// Language identifier of a language line, 0 when unknown.
int32_t language_of(const char* l, bool versioned) {
  // Whole words come in two spellings and prefixes in lower case only, so "FR" and "francais"
  // match but "Francais" does not.
  if (is_any(l, {"fr", "FR"}) || starts_any(l, {"fran", "fren"})) return DICOPHON_FRENCH;
  if (is_any(l, {"de", "DE"}) || starts_any(l, {"deut", "alle", "germ"})) return DICOPHON_GERMAN;
  if (is_any(l, {"it", "IT"}) || starts_any(l, {"ital"})) return DICOPHON_ITALIAN;
  if (is_any(l, {"du", "DU"}) || starts_any(l, {"dutc"})) return DICOPHON_DUTCH;
  if (is_any(l, {"en", "EN"}) || starts_any(l, {"engl", "angl"})) return DICOPHON_ENGLISH;
  if (is_any(l, {"es", "ES"}) || starts_any(l, {"espa", "span"})) return DICOPHON_SPANISH;
  if (is_any(l, {"dn", "DN"}) || starts_any(l, {"dano", "dani"})) return DICOPHON_DANISH;
  // The languages below need a version line; without one, "russ" counts as unknown and the parser
  // stops.
  if (!versioned) return 0;
  if (is_any(l, {"br", "BR"}) || starts_any(l, {"bres", "braz", "bras"})) return DICOPHON_BRAZILIAN;
  if (is_any(l, {"ru", "RU"}) || starts_any(l, {"russ"})) return DICOPHON_RUSSIAN;
  if (is_any(l, {"pl", "PL"}) || starts_any(l, {"polo"})) return DICOPHON_POLISH;
  if (is_any(l, {"ar", "AR"}) || starts_any(l, {"arab"})) return DICOPHON_ARABIC;
  return 0;
}

// 1 male, 0 female, -1 unknown.
int sex_of(const char* l) {
  if (is_any(l, {"homme", "HOMME"}) || starts_any(l, {"masc", "MASC"})) return 1;
  if (starts_any(l, {"fem", "FEM"})) return 0;
  return -1;
}

// Unit type, -1 unknown; polyphones only in the versioned form.
int32_t unit_type_of(const char* l, bool versioned) {
  if (is_any(l, {"DIPHONE", "diphone"})) return DICOPHON_DIPHONE;
  if (is_any(l, {"TRIPHONE", "triphone"})) return DICOPHON_TRIPHONE;
  if (is_any(l, {"CRYPTO", "crypto"})) return DICOPHON_CRYPTO;
  if (versioned && is_any(l, {"POLYPHONE", "polyphone"})) return DICOPHON_POLYPHONE;
  return -1;
}

// 0, 1, or -1 unknown.
int compression_of(const char* l) {
  if (is_any(l, {"NON_COMPRESSE", "non_compresse", "NON COMPRESSE", "non compresse"})) return 0;
  if (is_any(l, {"COMPRESSE", "compresse"})) return 1;
  return -1;
}

// Sets the coding and the sample fields; false for an unknown coding.
bool set_coding(const char* l, bool versioned, DicophonDesc* d) {
  if (is_any(l, {"NON_CODE", "non_code", "LINEAIRE", "lineaire"})) {
    d->coding = DICOPHON_LINEAR;
    d->sample_bytes = 2;
    d->sample_bits = 16;
  } else if (is_any(l, {"CODE_LOIA", "code_loia", "LOI A", "loi A"})) {
    d->coding = DICOPHON_ALAW;
    d->sample_bytes = 1;
    d->sample_bits = 8;
  } else if (is_any(l, {"CODE_LOIMU", "code_loimu", "LOI MU", "loi mu"})) {
    d->coding = DICOPHON_MULAW;
    d->sample_bytes = 1;
    d->sample_bits = 8;
  } else if (is_any(l, {"CODE_MP", "code_mp"})) {
    // No sample size is set for this coding, so both sample fields keep the zero of the fresh
    // block.
    d->coding = DICOPHON_MP;
  } else if (versioned && is_any(l, {"CODE_TRAME", "code_trame", "TRAME", "trame"})) {
    d->coding = DICOPHON_FRAMES;
    d->sample_bytes = 2;
    d->sample_bits = 16;
  } else if (versioned && is_any(l, {"CODE_HNM", "code_hnm", "HNM", "hnm"})) {
    d->coding = DICOPHON_HNM;
    d->sample_bytes = 2;
    d->sample_bits = 16;
  } else {
    return false;
  }
  return true;
}

void copy_name(char* field, const char* line) { kvx::bounded_copy(field, DICOPHON_NAME_SIZE, line); }

// One descriptor being read: the file, its path and the engine to report to.
class DescParser {
 public:
  DescParser(SycProcess* engine, LineReader& reader, const char* path, DicophonDesc* desc)
      : m_engine(engine), m_reader(reader), m_path(path), d_(desc) {}

  // Reads the lines common to both layouts, then hands over to the method for the rest. False
  // means a report has been made and load_text will give back the block, perhaps half filled.
  bool parse() {
    const char* line = m_reader.next();
    if (line == nullptr) return fatal("The dictionary descriptor  %s is empty\n");
    const int form = dicophon::descriptor_form(line);
    // A version line is followed by the language line, so another line is read; with form 0 the
    // line in hand is the language itself and reading on would skip it.
    if (form != 0 && (line = need()) == nullptr) return false;
    const bool versioned = form != 0;
    d_->one_a = d_->one_b = 1;
    d_->language = language_of(line, versioned);
    if (d_->language == 0)
      return fatal(versioned ? "Dictionary descriptor  %s ,unknown language: %s\n"
                             : "dictionary descriptor  %s , unknown language : %s\n",
                   line);
    if ((line = need()) == nullptr) return false;
    const int sex = sex_of(line);
    if (sex < 0)
      return fatal(versioned ? "Dictionary descriptor %s, incorrect sexe identification: %s\n"
                             : "Dictionary descriptor  %s , incorrect sexe identification : %s\n",
                   line);
    d_->sex = sex;
    return versioned ? parse_versioned(form) : parse_unversioned();
  }

 private:
  // The next line; null after the "incomplete" report.
  const char* need() {
    // Each read reuses the reader's one buffer, so a returned line must be used or copied before
    // the next one is asked for.
    const char* line = m_reader.next();
    if (line == nullptr) fatal("The dictionary descriptor  %s is incomplete\n");
    return line;
  }

  bool need_name(char* field) {
    const char* line = need();
    if (line == nullptr) return false;
    copy_name(field, line);
    return true;
  }

  // atoi turns a line that does not start with a number into 0, and the caller's range check then
  // judges that 0. The raw line goes out through text for the warning and holds only until the
  // next read.
  bool need_number(int32_t* value, const char** text) {
    const char* line = need();
    if (line == nullptr) return false;
    *value = std::atoi(line);
    *text = line;
    return true;
  }

  // The path goes first and arg second, so a format must take the path as its first %s; one with a
  // single %s leaves arg unused, which is why null is acceptable there.
  void warn(const char* fmt, const char* arg) { SycMsg(m_engine, SYC_LVL_ATTENTION, fmt, m_path, arg); }

  // A report that ends the reading.
  bool fatal(const char* fmt, const char* arg = nullptr) {
    warn(fmt, arg);
    return false;
  }

  void check_rate(const char* text) {
    if (d_->sample_rate < 4000 || d_->sample_rate > 48000)
      warn("dictionary descriptor  %s ,incorrect sample frequency : %s\n", text);
  }

  bool parse_versioned(int form) {
    const char* text = nullptr;
    if (!need_number(&d_->pitch_min, &text)) return false;
    if (d_->pitch_min > 100) warn("Dictionary descriptor %s, incorrect minimum pitch : %s\n", text);
    if (!need_number(&d_->pitch_med, &text)) return false;
    // The medium is compared with the minimum just read: after a minimum of 80, a medium of 70 is
    // reported. The maximum is still unread and makes its own comparison below.
    if (d_->pitch_med > 250 || d_->pitch_med < d_->pitch_min)
      warn("Dictionary descriptor %s, incorrect medium pitch : %s\n", text);
    if (!need_number(&d_->pitch_max, &text)) return false;
    if (d_->pitch_max < 50 || d_->pitch_max > 1000 || d_->pitch_max < d_->pitch_med)
      warn("Dictionary descriptor %s, incorrect maximum pitch : %s\n", text);
    if (!need_number(&d_->speed, &text)) return false;
    if (d_->speed < 10 || d_->speed > 500) warn("dictionary descriptor  %s , incorrect speed : %s\n", text);
    if (!need_number(&d_->energy, &text)) return false;
    if (d_->energy < 0) warn("dictionary descriptor  %s , incorrect energy dynamics \n", nullptr);

    const char* line = need();
    if (line == nullptr) return false;
    d_->unit_type = unit_type_of(line, true);
    if (d_->unit_type < 0)
      return fatal(" dictionary descriptor  %s , incorrect type of phonetic unit : %s\n", line);
    // The 992 form carries this name after the other names, whatever the unit type; the other
    // forms have the line here, and only for crypto units.
    if (form != 992 && d_->unit_type == DICOPHON_CRYPTO && !need_name(d_->crypto_name)) return false;
    // This form has an extra name line here that must be consumed to stay aligned. name_b is read
    // again further down, and that later value is the one kept.
    if (form == 393 && !need_name(d_->name_b)) return false;

    if ((line = need()) == nullptr) return false;
    d_->compressed = compression_of(line);
    if (d_->compressed < 0)
      return fatal("dictionary descriptor  %s , incorrect compression code :%s\n", line);

    if (!need_number(&d_->sample_rate, &text)) return false;
    check_rate(text);

    if ((line = need()) == nullptr) return false;
    if (!set_coding(line, true, d_))
      return fatal("dictionary descriptor  %s , incorrect signal coding identification : %s\n", line);

    if ((line = need()) == nullptr) return false;
    // Only the little-endian spellings are accepted, so byte_order is 1 in every descriptor that
    // loads.
    if (!is_any(line, {"INTEL", "intel", "PETIT BOUT", "petit bout"}))
      return fatal("dictionary descriptor  %s , incorrect byte order identification : %s\n", line);
    d_->byte_order = 1;

    if (!need_name(d_->name_a)) return false;
    if (form == 393 && !need_name(d_->name_a)) return false;  // the second replaces the first
    // Name lines by form: 492 has name_a, name_b; 992 adds crypto_name; 393 has name_a twice, then
    // name_b; 1094 has name_a, name_c, name_d and leaves name_b empty.
    if (!need_name(form == 1094 ? d_->name_c : d_->name_b)) return false;
    if (form == 992 && !need_name(d_->crypto_name)) return false;
    if (form == 1094 && !need_name(d_->name_d)) return false;

    // Frame coding has a single part and three fixed lines instead of a list of pairs. The &&
    // chain keeps the reads in file order and stops at the first missing line. The segmentation
    // array is chosen by unit type, not by form as in the branches below.
    if (d_->coding == DICOPHON_FRAMES) {
      d_->part_count = 1;
      return need_name(d_->unit_type == DICOPHON_POLYPHONE ? d_->seg_names_v94[0] : d_->seg_names[0]) &&
             need_name(d_->signal_names[0]) && need_name(d_->frame_extra_name);
    }
    if (d_->coding == DICOPHON_HNM) {
      if (!need_name(d_->hnm_table_name)) return false;
      // On return part_count is the number of full pairs, 0 when none came, or -1 for a malformed
      // list; the test below refuses the last two.
      read_pairs(form == 1094 ? d_->hnm_seg_names_v94 : d_->hnm_seg_names, d_->hnm_signal_names);
      if (d_->part_count <= 0)
        return fatal("The dictionary descriptor  %s is incorrect, definitions of .seg and .hnm\n");
      return true;
    }
    read_pairs(form == 1094 ? d_->seg_names_v94 : d_->seg_names, d_->signal_names);
    if (d_->part_count <= 0)
      return fatal("The dictionary descriptor  %s is incorrect, definitions of .seg and .ana\n");
    return true;
  }

  // (segmentation, signal) pairs until "PHONEMES" or the end of the file.
  // A sixth pair, or a first name without its second, gives -1.
  void read_pairs(char (*seg)[DICOPHON_NAME_SIZE], char (*sig)[DICOPHON_NAME_SIZE]) {
    d_->part_count = 0;
    for (;;) {
      const char* line = m_reader.next();
      if (line == nullptr || std::strcmp(line, "PHONEMES") == 0) return;
      // Tested only when another line has arrived, so a full list followed by "PHONEMES" is still
      // valid.
      if (d_->part_count == DICOPHON_MAX_PARTS) {
        d_->part_count = -1;
        return;
      }
      copy_name(seg[d_->part_count], line);
      line = m_reader.next();
      if (line == nullptr || std::strcmp(line, "PHONEMES") == 0) {
        d_->part_count = -1;
        return;
      }
      copy_name(sig[d_->part_count], line);
      ++d_->part_count;
    }
  }

  // Here coding comes before compression, the rate before the pitches, and the maximum pitch
  // before the medium one, which lets the medium be checked against both ends. The false arguments
  // refuse polyphone units and the frame and HNM codings.
  bool parse_unversioned() {
    const char* line = need();
    if (line == nullptr) return false;
    d_->unit_type = unit_type_of(line, false);
    if (d_->unit_type < 0)
      return fatal("dictionary descriptor  %s , incorrect type of acoustic unit: %s\n", line);
    if (d_->unit_type == DICOPHON_CRYPTO && !need_name(d_->crypto_name)) return false;

    if ((line = need()) == nullptr) return false;
    if (!set_coding(line, false, d_)) return fatal("dictionary descriptor  %s , incorrect coding : %s\n", line);
    d_->byte_order = 1;

    if ((line = need()) == nullptr) return false;
    d_->compressed = compression_of(line);
    if (d_->compressed < 0) return fatal("dictionary descriptor  %s ,incorrect compression: %s\n", line);

    if (!need_name(d_->name_a)) return false;
    const char* text = nullptr;
    if (!need_number(&d_->sample_rate, &text)) return false;
    check_rate(text);
    if (!need_number(&d_->pitch_min, &text)) return false;
    if (d_->pitch_min > 100) warn("dictionary descriptor  %s ,incorrect minimum pitch : %s\n", text);
    if (!need_number(&d_->pitch_max, &text)) return false;
    if (d_->pitch_max < 50 || d_->pitch_max > 1000)
      warn("dictionary descriptor  %s ,incorrect maximum pitch : %s\n", text);
    if (!need_number(&d_->pitch_med, &text)) return false;
    if (d_->pitch_med > 250 || d_->pitch_med < d_->pitch_min || d_->pitch_med > d_->pitch_max)
      warn("dictionary descriptor  %s ,incorrect medium pitch : %s\n", text);
    int32_t parts = 0;
    if (!need_number(&parts, &text)) return false;
    if (parts < 1 || parts > DICOPHON_MAX_PARTS)
      warn("dictionary descriptor  %s ,incorrect number of audio parts : %s\n", text);
    if (!need_name(d_->name_b)) return false;

    // Pairs beyond the fifth are read past but not kept.
    for (int32_t p = 0; p < parts; ++p) {
      char skip[DICOPHON_NAME_SIZE];
      // With seven parts announced, fourteen lines are consumed, the last four go to skip, and
      // part_count ends at 5.
      const bool kept = p < DICOPHON_MAX_PARTS;
      if (!need_name(kept ? d_->seg_names[p] : skip)) return false;
      if (!need_name(kept ? d_->signal_names[p] : skip)) return false;
    }
    d_->part_count = parts > DICOPHON_MAX_PARTS ? DICOPHON_MAX_PARTS : parts;
    d_->speed = 100;
    d_->energy = 1;
    return true;
  }

  SycProcess* m_engine;
  LineReader& m_reader;
  const char* m_path;
  DicophonDesc* d_;
};

}  // namespace

// Loader passed to SycLoadStad when a descriptor is opened. The lambda may capture by reference
// because load_text calls it before returning. Gives 1 with the record loaded, 0 with it marked
// failed.
int dicophon_load_descriptor(SycProcess* engine, int segment, SycStad* stad, intptr_t /*user*/) {
  return dicophon::load_text<DicophonDesc>(
      engine, segment, stad, "Impossible to open dictionary descriptor %s\n",
      "Impossible to get static memoryfor dictionary descriptor %s\n",
      [&](LineReader& reader, DicophonDesc* desc) { return DescParser(engine, reader, stad->path, desc).parse(); });
}
