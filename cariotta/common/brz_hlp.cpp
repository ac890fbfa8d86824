// The fields of the kind-83 word record.
#include "cariotta/common/brz_hlp.h"

#include <cstring>

#include "base/bounded.h"

namespace {

// The search stops at the field's size, so a field without a NUL is not read past its end.
bool ended(const uint8_t* field, int size) { return std::memchr(field, '\0', static_cast<size_t>(size)) != nullptr; }

}  // namespace

// Null and size are tested before any field is touched; a record larger than BRZ_RECORD_SIZE is
// accepted.
bool brz_valid(const uint8_t* record, int size) {
  return record != nullptr && size >= BRZ_RECORD_SIZE && ended(record + BRZ_WORD_OFFSET, BRZ_WORD_SIZE) &&
         ended(record + BRZ_XSC_OFFSET, BRZ_XSC_SIZE) && ended(record + BRZ_PHON_OFFSET, BRZ_PHON_SIZE);
}

void brz_set_word(uint8_t* record, const char* text) { kvx::bounded_copy(brz_word(record), BRZ_WORD_SIZE, text); }
void brz_set_xsc(uint8_t* record, const char* text) { kvx::bounded_copy(brz_xsc(record), BRZ_XSC_SIZE, text); }
void brz_set_phon(uint8_t* record, const char* text) { kvx::bounded_copy(brz_phon(record), BRZ_PHON_SIZE, text); }

void brz_fill(uint8_t* record, const char* word, int stress, int klass) {
  // Zeroing comes first, since it would wipe the fields set below; xsc and phon stay empty until
  // their own setters run.
  std::memset(record, 0, BRZ_RECORD_SIZE);
  brz_set_word(record, word);
  brz_set_stress(record, stress);
  brz_set_class(record, klass);
}
