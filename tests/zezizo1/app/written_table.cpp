/*
 * Builds small synthetic dictionaries in memory and loads them back from the files the voice
 * writer makes of them. table_dictionary gives the phones and an empty grid, the add functions
 * append units and point cells or polyphones at them, and WrittenTable writes the result and loads
 * descriptor, phone list, optional crypto list and access image in that order. The access image
 * draws on m_dict, filled by the earlier loads, and m_ok turns true only after the last one.
 */
#include "tests/zezizo1/app/written_table.h"

#include <cstring>

#include "global/appl/dicoload.h"
#include "tools/voicekit/writer.h"

namespace app_test {

namespace voicekit = kvx::voicekit;

namespace {

// The position here is the phone's index in the grid, so reordering changes unit numbers; sl has
// to stay first because write_voice reaches it as phones[0].
constexpr const char* kLabels[] = {"sl", "a", "b", "c", "d", "e", "f", "x", "g", "h", "j", "k", "l",
                                   "m",  "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "z"};

// Matches a whole line between two newlines and changes only the first one found; text without
// such a line comes back as it was.
std::string replace_line(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find("\n" + from + "\n");
  if (at != std::string::npos) text.replace(at + 1, from.size(), to);
  return text;
}

}  // namespace

voicekit::Dictionary table_dictionary() {
  voicekit::Dictionary d;
  d.name = "table";
  for (const char* label : kLabels) {
    voicekit::Phone p;
    p.label = label;
    const bool silence = std::strcmp(label, "sl") == 0;
    p.type = silence ? PHONE_TYPE_OTHER : PHONE_TYPE_VOWEL;
    p.phone_class = silence ? voicekit::kClassSilence : 1;
    p.number = static_cast<int16_t>(d.phones.size());
    d.phones.push_back(p);
  }
  d.cells.assign(d.phones.size() * d.phones.size(), -1);
  return d;
}

int table_phone(const voicekit::Dictionary& d, const char* label) {
  for (size_t i = 0; i < d.phones.size(); ++i)
    if (d.phones[i].label == label) return static_cast<int>(i);
  return -1;
}

int add_unit(voicekit::Dictionary* d) {
  voicekit::Unit u;
  u.samples.assign(200, 0);
  u.marks = {{0, false}, {100, false}, {199, false}};
  u.middle = 1;
  d->units.push_back(u);
  return static_cast<int>(d->units.size()) - 1;
}

void add_diphone(voicekit::Dictionary* d, const char* a, const char* b) {
  d->cell(table_phone(*d, a), table_phone(*d, b)) = add_unit(d);
}

void add_diphones(voicekit::Dictionary* d, const std::vector<const char*>& phones) {
  for (const char* a : phones)
    for (const char* b : phones) add_diphone(d, a, b);
}

void add_polyphone(voicekit::Dictionary* d, const std::vector<const char*>& phones) {
  voicekit::Polyphone p;
  for (const char* label : phones) p.phones.push_back(table_phone(*d, label));
  p.first_unit = add_unit(d);
  // add_unit already supplied the first unit, so starting at 2 gives phones.size() - 1 consecutive
  // units: four phones yield first_unit and the two after it.
  for (size_t k = 2; k < phones.size(); ++k) add_unit(d);
  d->polyphones.push_back(p);
}

SycStad* WrittenTable::load(SycStadLoader loader, const std::string& path, intptr_t user) {
  SycStad* stad = SycGetStad(m_engine.get(), SYC_STAD_EXEC, SYC_STAD_LOAD_NAMED, path.c_str(), nullptr);
  return stad != nullptr && SycLoadStad(loader, m_engine.get(), SYC_STAD_EXEC, stad, user) != 0 ? stad : nullptr;
}

WrittenTable::WrittenTable(const voicekit::Dictionary& d, const std::string& unit_type) {
  voicekit::Report report;
  const std::string folder = m_dir.path().string();
  if (!voicekit::write_dictionary(d, folder, &report)) return;
  const voicekit::DictionaryFiles files = voicekit::dictionary_files(d);
  if (!unit_type.empty()) {
    for (const std::string& name : {files.descriptor, files.phones}) {
      const std::string text = m_dir.read(name);
      // DIPHONE and CRYPTO are both tried since either may be the type line; an absent one leaves
      // the text unchanged.
      m_dir.write(name, replace_line(replace_line(text, "DIPHONE", unit_type), "CRYPTO", unit_type));
    }
  }
  if (SycStaticDataInit(m_engine.get(), nullptr, nullptr, 0, 0) != 1) return;
  SycStad* desc = load(dicophon_load_descriptor, m_dir.file(files.descriptor), 0);
  if (desc == nullptr) return;
  const DicophonDesc* fields = m_engine.at<DicophonDesc>(SYC_STAD_EXEC, desc->handle);
  m_dict.coding = fields->coding;
  m_dict.unit_type = fields->unit_type;
  m_dict.compressed = fields->compressed;
  m_dict.part_count = fields->part_count;
  m_dict.phones = load(dicophon_load_phones, m_dir.file(files.phones), 0);
  if (m_dict.phones == nullptr) return;
  if (!files.crypto.empty() && m_dict.unit_type == DICOPHON_CRYPTO) {
    m_dict.crypto = load(dicophon_load_cry, m_dir.file(files.crypto),
                         m_dict.compressed != 0 ? DICOPHON_CRY_RECORD_LONG : DICOPHON_CRY_RECORD);
    if (m_dict.crypto == nullptr) return;
  }
  // The access loader gets m_voice as its user value, so the dictionary is linked, with its phones
  // and crypto list in place, before that call.
  m_voice.dict = &m_dict;
  SycStad* access = load(appr_load_access, m_dir.file(files.access), reinterpret_cast<intptr_t>(&m_voice));
  if (access == nullptr) return;
  m_phones = m_engine.at<DicophonPhones>(SYC_STAD_EXEC, m_dict.phones->handle);
  m_image = AccessImage(m_engine.at<uint8_t>(SYC_STAD_EXEC, access->handle), m_phones->count, m_dict.compressed != 0,
                        m_dict.coding);
  m_ok = true;
}

}  // namespace app_test
