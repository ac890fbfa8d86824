/*
 * Turns voice drafts into a folder with dictionaries, voice table, resource file and channel
 * description, then drives the engine on that folder through SycMain. The constructor writes the
 * files, init adds the input and opens the engine, finish executes and closes it, and output reads
 * back the result, so calls go in that order. The steps share the temporary folder and m_engine:
 * engine() and task() are of use only between init and finish, since finish clears the pointer.
 */
#include "tests/zezizo1/app/voice_fixture.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "global/modules/modules.h"
#include "global/syc/sycengine.h"
#include "tests/zezizo1/app/written_table.h"
#include "tools/voicekit/writer.h"

namespace app_test {

namespace voicekit = kvx::voicekit;

namespace {

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace

// Both labels must be in the table, as table_phone gives -1 for others. For a-b the indexes are 1
// and 2, so unit is 1 * 25 + 2 + 1 = 28 and the line carries 57024 and 59136, or 324 and 336 with
// hnm.
std::string uac_line(const char* a, const char* b, bool hnm) {
  const voicekit::Dictionary d = table_dictionary();
  const int unit = table_phone(d, a) * static_cast<int>(d.phones.size()) + table_phone(d, b) + 1;
  const int stride = hnm ? 12 : 2112;
  char line[80];
  std::snprintf(line, sizeof line, "SYC_UAC_ID        #%5d %5d / 0", (unit - 1) * stride, unit * stride);
  return line;
}

void VoiceRun::write_voice(const VoiceDraft& v) {
  voicekit::Dictionary d = table_dictionary();
  d.name = v.dictionary;
  if (v.rule_file.empty()) {
    d.rules = v.rules;
  } else {
    m_dir.write(v.rule_file, v.rules);
  }
  std::vector<const char*> labels;
  for (const voicekit::Phone& p : d.phones) labels.push_back(p.label.c_str());
  add_diphones(&d, labels);
  // A gap empties only the cell; its unit stays in d.units, so later units keep the indexes that
  // uac_line relies on.
  for (const auto& [a, b] : v.gaps) d.cell(table_phone(d, a.c_str()), table_phone(d, b.c_str())) = -1;
  if (!v.silence) d.phones[0].phone_class = voicekit::kClassSilence + 1;
  voicekit::Report report;
  voicekit::write_dictionary(d, m_dir.path().string(), &report);

  const voicekit::DictionaryFiles files = voicekit::dictionary_files(d);
  if (v.hnm) {
    // Harmonic-plus-noise coding: the coding word and the table name the
    // descriptor then carries before its parts.
    for (const std::string& name : {files.descriptor, files.phones})
      m_dir.write(name, replaced(replaced(m_dir.read(name), "\nLINEAIRE\n", "\nHNM\n"), "\n" + files.segmentation[0],
                                 "\n" + d.name + ".tab\n" + files.segmentation[0]));
  }
  const std::string axm = m_dir.file(files.access);
  if (!v.write_axm) std::filesystem::remove(axm);
  // A cut needs the file still present and longer than axm_cut, because file_size throws on a
  // missing file and the subtraction is unsigned.
  if (v.axm_cut > 0) std::filesystem::resize_file(axm, std::filesystem::file_size(axm) - v.axm_cut);
}

VoiceRun::VoiceRun(const std::vector<VoiceDraft>& voices, const std::string& vox_line) {
  std::string table;
  for (const VoiceDraft& v : voices) {
    const std::string rule_field = v.rule_file.empty() ? "-" : v.rule_file;
    table += v.name + " fr - M 100 100 100 100 100 100 lu " + rule_field + " " + v.dictionary + ".dsc\n";
    write_voice(v);
  }
  m_dir.write("voix.dsc", table);
  m_dir.write("rsrc.dsc", "Syc.Synthe.V1.DescDir = " + m_dir.path().string() + "\n");
  m_dir.write("canaux.dsc", "PROCES test\nIN\nmdl null\ni/o plain in.txt\nSYN\nmdl appr\n" + vox_line +
                                "\nOUT\nmdl null\ni/o plain out.txt\n");
}

VoiceRun::~VoiceRun() {
  if (m_engine != nullptr) SycMain(0, nullptr, SYC_MAIN_CLOSE, &m_engine, nullptr);
}

int VoiceRun::init(const std::string& input_lines) {
  m_dir.write("in.txt", input_lines);
  m_args = {"appr_test", "-r", m_dir.file("rsrc.dsc"), "-v", m_dir.file("voix.dsc"), "-c", m_dir.file("canaux.dsc"),
            "-i", m_dir.file("in.txt"), "-o", m_dir.file("out.txt"), "-e", m_dir.file("log"), "-p", "test"};
  m_argv.clear();
  // The argument pointers reach into m_args, a member, so they stay valid after init returns.
  for (std::string& a : m_args) m_argv.push_back(a.data());
  m_argv.push_back(nullptr);
  return SycMain(static_cast<int>(m_args.size()), m_argv.data(), SYC_MAIN_INIT, &m_engine, nullptr);
}

void VoiceRun::finish() {
  SycMain(0, nullptr, SYC_MAIN_EXEC | SYC_MAIN_CLOSE, &m_engine, nullptr);
  m_engine = nullptr;
}

std::vector<std::string> VoiceRun::output() const {
  std::vector<std::string> lines;
  std::istringstream in(m_dir.read("out.txt"));
  for (std::string line; std::getline(in, line);) {
    // For a blank line find_last_not_of gives npos, which wraps to 0 when 1 is added, so the line
    // is kept as an empty string.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

SycTask* VoiceRun::task() const {
  const SycChannel* syn = m_engine != nullptr ? m_engine->sets[SYC_SET_SYN].channel : nullptr;
  return syn != nullptr && syn->task_count > 0 ? syn->tasks[0] : nullptr;
}

}  // namespace app_test
