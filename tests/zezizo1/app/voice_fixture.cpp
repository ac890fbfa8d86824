#include "tests/zezizo1/app/voice_fixture.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "base/byteio.h"
#include "global/appl/appl.h"
#include "global/appl/sycentry.h"
#include "global/syc/sycengine.h"
#include "zezizo1/app/syc_app.h"

namespace app_test {

namespace {

struct FixturePhone {
  const char* label;
  const char* type;
  const char* cls;
};

constexpr FixturePhone kPhones[kVoicePhones] = {
    {"_", "AU", "LO"}, {"a", "VO", "PV"}, {"e", "VO", "PV"}, {"i", "VO", "PV"}, {"o", "VO", "PV"},
    {"u", "VO", "PV"}, {"b", "CO", "PS"}, {"d", "CO", "PS"}, {"g", "CO", "PS"}, {"k", "CO", "PS"},
    {"p", "CO", "PS"}, {"t", "CO", "PS"}, {"f", "CO", "FS"}, {"s", "CO", "FS"}, {"v", "CO", "FV"},
    {"z", "CO", "FV"}, {"m", "CO", "NA"}, {"n", "CO", "NA"}, {"l", "CO", "LI"}, {"r", "CO", "LI"},
    {"j", "CO", "SV"}, {"w", "CO", "SV"}, {"#", "AU", "HI"}, {"an", "VO", "NA"}, {"on", "VO", "NA"},
};

std::string descriptor_text(const VoiceSpec& v) {
  std::ostringstream s;
  s << "version Avril 92\nfrancais\nMASCULIN\n70\n120\n300\n100\n1\nDIPHONE\nNON_COMPRESSE\n16000\n"
    << (v.hnm ? "HNM" : "LINEAIRE") << "\nINTEL\n"
    << v.descriptor << ".rgl\n"
    << v.descriptor << ".axm\n";
  if (v.hnm) s << v.descriptor << ".tab\n";
  s << v.descriptor << ".seg\n" << v.descriptor << ".ana\nPHONEMES\n";
  for (int i = 0; i < kVoicePhones; ++i)
    s << kPhones[i].label << " " << kPhones[i].type << " " << (i == 0 && !v.silence ? "HI" : kPhones[i].cls) << " "
      << i << " 10\n";
  return s.str();
}

// The engine registry of the runs: appr and the plain lines.
constexpr int kRows = 2;
const SycModuleDesc* registry() {
  static const SycModuleDesc rows[] = {
      appr_module_desc(),
      syc_null_module(),
  };
  return rows;
}

}  // namespace

int voice_phone(const char* label) {
  for (int i = 0; i < kVoicePhones; ++i)
    if (std::strcmp(kPhones[i].label, label) == 0) return i;
  return -1;
}

void VoiceRun::write_voice(const VoiceSpec& v) {
  const std::string desc = descriptor_text(v);
  m_dir.write(v.descriptor, desc);
  m_dir.write(v.descriptor + ".pho", desc);
  m_dir.write(v.descriptor + ".rgl", v.rules);
  if (!v.write_axm) return;
  std::string axm(static_cast<size_t>(kVoicePhones * kVoicePhones * 4), '\0');
  for (int x = 0; x < kVoicePhones; ++x)
    for (int y = 0; y < kVoicePhones; ++y) {
      auto* e = reinterpret_cast<uint8_t*>(&axm[static_cast<size_t>((x * kVoicePhones + y) * 4)]);
      kvx::put_le16(e, 0);
      kvx::put_le16(e + 2, static_cast<uint16_t>(x * kVoicePhones + y + 1));
    }
  for (const auto& [a, b] : v.gaps) {
    auto* e = reinterpret_cast<uint8_t*>(&axm[static_cast<size_t>((voice_phone(a.c_str()) * kVoicePhones +
                                                                  voice_phone(b.c_str())) * 4)]);
    kvx::put_le16(e, 0xFFFF);
  }
  axm.resize(axm.size() - v.axm_cut);
  m_dir.write(v.descriptor + ".axm", axm);
}

VoiceRun::VoiceRun(const std::vector<VoiceSpec>& voices, const std::string& vox_line) {
  std::string table;
  for (const VoiceSpec& v : voices) {
    table += v.name + " fr - M 100 100 100 100 100 100 lu - " + v.descriptor + "\n";
    write_voice(v);
  }
  m_dir.write("voix.dsc", table);
  m_dir.write("rsrc.dsc", "Syc.Synthe.V1.DescDir = " + m_dir.path().string() + "\n");
  m_dir.write("canaux.dsc", "PROCES test\nIN\nmdl null\ni/o plain in.txt\nSYN\nmdl appr\n" + vox_line +
                                "\nOUT\nmdl null\ni/o plain out.txt\n");
}

VoiceRun::~VoiceRun() {
  if (m_engine != nullptr) SycMainWithRegistry(0, nullptr, SYC_MAIN_CLOSE, &m_engine, nullptr, registry(), kRows);
}

int VoiceRun::init(const std::string& input_lines) {
  m_dir.write("in.txt", input_lines);
  m_args = {"appr_test", "-r", m_dir.file("rsrc.dsc"), "-v", m_dir.file("voix.dsc"), "-c", m_dir.file("canaux.dsc"),
            "-i", m_dir.file("in.txt"), "-o", m_dir.file("out.txt"), "-e", m_dir.file("log"), "-p", "test"};
  m_argv.clear();
  for (std::string& a : m_args) m_argv.push_back(a.data());
  m_argv.push_back(nullptr);
  return SycMainWithRegistry(static_cast<int>(m_args.size()), m_argv.data(), SYC_MAIN_INIT, &m_engine, nullptr,
                             registry(), kRows);
}

void VoiceRun::finish() {
  SycMainWithRegistry(0, nullptr, SYC_MAIN_EXEC | SYC_MAIN_CLOSE, &m_engine, nullptr, registry(), kRows);
  m_engine = nullptr;
}

std::vector<std::string> VoiceRun::output() const {
  std::vector<std::string> lines;
  std::istringstream in(m_dir.read("out.txt"));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

SycTask* VoiceRun::task() const {
  const SycChannel* syn = m_engine != nullptr ? m_engine->sets[SYC_SET_SYN].channel : nullptr;
  return syn != nullptr && syn->task_count > 0 ? syn->tasks[0] : nullptr;
}

}  // namespace app_test
