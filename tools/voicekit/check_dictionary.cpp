// The descriptor, its phone list and its rule file.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/voicekit/check_internal.h"
#include "tools/voicekit/loader_probe.h"

namespace kvx::voicekit {

namespace {

// The name of slot i of a table of part names: the first form's, else the
// "Octobre 94" form's.
std::string part_name(const char (&names)[DICOPHON_MAX_PARTS][DICOPHON_NAME_SIZE],
                      const char (&names_v94)[DICOPHON_MAX_PARTS][DICOPHON_NAME_SIZE], int i) {
  // When both forms are empty the result is an empty string, so a caller can get a path that ends
  // at the folder's slash.
  return names[i][0] != '\0' ? names[i] : names_v94[i];
}

// The tests are independent, so one descriptor can collect several errors. Nothing is returned: a
// bad value stays in d.desc, and code that later uses it has to bound it again.
void check_descriptor_words(const LoadedDictionary& d, Report* report) {
  const DicophonDesc& desc = d.desc;
  const std::string& file = d.descriptor;
  if (desc.coding != DICOPHON_MULAW && desc.coding != DICOPHON_ALAW && desc.coding != DICOPHON_LINEAR &&
      desc.coding != DICOPHON_FRAMES)
    report->error(file, "coding " + std::to_string(desc.coding) + " is not 1, 2, 3 or 80");
  if (desc.sample_rate < 4000 || desc.sample_rate > 48000)
    report->error(file, "sample rate " + std::to_string(desc.sample_rate) + " is outside 4000-48000");
  if (desc.unit_type != DICOPHON_DIPHONE && desc.unit_type != DICOPHON_CRYPTO)
    report->error(file, "unit type " + std::to_string(desc.unit_type) + " is not DIPHONE or CRYPTO");
  if (desc.part_count < 1 || desc.part_count > DICOPHON_MAX_PARTS)
    report->error(file, "part count " + std::to_string(desc.part_count) + " is not 1 to 5");
}

void check_rules(const LoadedDictionary& d, const CheckOptions& options, Report* report) {
  const std::string path = d.file(d.desc.name_a);
  if (d.desc.name_a[0] == '\0' || !std::filesystem::is_regular_file(path)) {
    report->error(path, "the rule file named by the descriptor is missing");
    return;
  }
  // Rules are compiled against the phone table. When there is none, check_dictionary_into has
  // already reported why, so stopping here adds no second error.
  if (!d.has_phones) return;
  // An empty std::function tests false, which selects the plain section check.
  const std::string complaint = options.rules ? options.rules(path, d.phones) : check_rule_sections(path);
  if (!complaint.empty()) report->error(path, "the rule file does not compile: " + complaint);
}

}  // namespace

std::vector<std::string> LoadedDictionary::segmentation() const {
  std::vector<std::string> out;
  // An out-of-range part count is reported but kept, so the second bound stops the loop at the end
  // of the name tables. A count of 7 gives DICOPHON_MAX_PARTS paths, and 0 or a negative count
  // gives none.
  for (int i = 0; i < desc.part_count && i < DICOPHON_MAX_PARTS; ++i)
    out.push_back(dir + "/" + part_name(desc.seg_names, desc.seg_names_v94, i));
  return out;
}

std::vector<std::string> LoadedDictionary::signal() const {
  std::vector<std::string> out;
  for (int i = 0; i < desc.part_count && i < DICOPHON_MAX_PARTS; ++i) out.push_back(dir + "/" + desc.signal_names[i]);
  return out;
}

// Stream-buffer iterators copy blanks and line ends unchanged. An empty file is a success with
// empty bytes, and a file that cannot be opened leaves the caller's string as it was.
bool read_whole_file(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The result tells only whether a descriptor was loaded into d. It is true even when errors were
// reported, so callers may read d->desc after true and must look at the report for the verdict.
bool check_dictionary_into(const std::string& descriptor, const CheckOptions& options, Report* report,
                           LoadedDictionary* d) {
  d->descriptor = descriptor;
  d->dir = std::filesystem::path(descriptor).parent_path().string();
  // A bare file name has no parent path. Without the dot, dir + "/" + name would point at the root
  // of the file system.
  if (d->dir.empty()) d->dir = ".";
  LoaderProbe probe;
  const auto* desc = static_cast<const DicophonDesc*>(probe.load(dicophon_load_descriptor, descriptor));
  const std::string complaints = probe.take_complaints();
  if (!complaints.empty()) report->error(descriptor, "the descriptor does not load cleanly: " + complaints);
  if (desc == nullptr) {
    // A load that fails without a message would otherwise leave no trace in the report.
    if (complaints.empty()) report->error(descriptor, "the descriptor does not load");
    return false;
  }
  // The copy lives in the caller's d, so it can still be read after the local probe is gone.
  std::memcpy(&d->desc, desc, sizeof d->desc);
  check_descriptor_words(*d, report);

  const std::string phone_file = descriptor + ".pho";
  const auto* phones = static_cast<const DicophonPhones*>(probe.load(dicophon_load_phones, phone_file));
  const std::string phone_complaints = probe.take_complaints();
  if (!phone_complaints.empty()) report->error(phone_file, "the phone list does not load cleanly: " + phone_complaints);
  if (phones != nullptr) {
    std::memcpy(&d->phones, phones, sizeof d->phones);
    d->has_phones = true;
    check_phone_table(d->phones, phone_file, report);
  } else if (phone_complaints.empty()) {
    report->error(phone_file, "the phone list does not load");
  }
  check_rules(*d, options, report);
  // Unit checks need both the phone table and a part count within the name tables, so a descriptor
  // already reported for either one stops short of them.
  if (d->has_phones && d->desc.part_count >= 1 && d->desc.part_count <= DICOPHON_MAX_PARTS) check_units(*d, report);
  if (d->desc.coding == DICOPHON_FRAMES) check_codec(*d, report);
  return true;
}

Report check_dictionary(const std::string& descriptor, const CheckOptions& options) {
  Report report;
  LoadedDictionary d;
  check_dictionary_into(descriptor, options, &report, &d);
  return report;
}

}  // namespace kvx::voicekit
