// Options of the audio output module: the rate and coding tables, the
// option walk and the messages of a refused open.
#include "ecoute/waveout/wvo_options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ecoute/waveout/syc_wvo.h"
#include "ecoute/waveout/wvo_format.h"
#include "global/syc/sycengine.h"

namespace {

TEST(WaveoutOptions, RateTable) {
  // Small numbers are read as kilohertz and large ones as hertz: 49 gives 49000 and 1001 stays
  // 1001. The values 50 and 1000 lie in the refused gap between the two readings, and 50000 is
  // above the range.
  struct Case {
    const char* text;
    int expected;  // 0: refused
  } cases[] = {
      {"16", 16000}, {"8", 8000},    {"49", 49000}, {"1001", 1001}, {"49999", 49999}, {"11025", 11025},
      {"50", 0},     {"1000", 0},    {"50000", 0},  {"0", 0},       {"-8", 0},        {"abc", 0},
      {"99999999999999999999", 0},
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that an accepted text really writes the rate.
    int rate = -1;
    const int ok = wvo_parse_rate(c.text, &rate);
    EXPECT_EQ(ok, c.expected != 0 ? 1 : 0) << c.text;
    if (c.expected != 0) {
      EXPECT_EQ(rate, c.expected) << c.text;
    }
  }
  int rate = 0;
  // A null text is what an option at the very end of argv has as its value.
  EXPECT_EQ(wvo_parse_rate(nullptr, &rate), 0);
}

// Case matters: "A" is accepted and "a" is not, "MU" is and "Mu" is not. A file-like ending may
// follow, as in "A.wav", but "Alaw" is refused.
TEST(WaveoutOptions, CodingTable) {
  struct Case {
    const char* text;
    int expected;  // 0: refused
  } cases[] = {
      {"l", WAVE_FORMAT_PCM},     {"linear", WAVE_FORMAT_PCM}, {"L16", WAVE_FORMAT_PCM},
      {"A", WAVE_FORMAT_ALAW},    {"A.wav", WAVE_FORMAT_ALAW}, {"mic", WAVE_FORMAT_ALAW},
      {"MIC", WAVE_FORMAT_ALAW},  {"u", WAVE_FORMAT_MULAW},    {"mu.au", WAVE_FORMAT_MULAW},
      {"MU", WAVE_FORMAT_MULAW},  {"G721", WAVE_FORMAT_G721},  {"g721", WAVE_FORMAT_G721},
      {"a", 0},                   {"Alaw", 0},                 {"Mu", 0},
      {"P40", 0},                 {"", 0},
  };
  for (const Case& c : cases) {
    int coding = -1;
    const int ok = wvo_parse_coding(c.text, &coding);
    EXPECT_EQ(ok, c.expected != 0 ? 1 : 0) << c.text;
    if (c.expected != 0) {
      EXPECT_EQ(coding, c.expected) << c.text;
    }
  }
  // A text of 201 characters is still accepted, so the length of the value is no reason to refuse
  // it.
  const std::string long_name = "l" + std::string(200, 'x');
  int coding = 0;
  EXPECT_EQ(wvo_parse_coding(long_name.c_str(), &coding), 1);
}

// A bare engine instance and one task of it; messages are collected.
class OptionsOpen : public ::testing::Test {
 protected:
  // Both records start zeroed and get just the members set here. The message stream writes to
  // memory, and log_ and log_size_ are brought up to date when it is flushed or closed.
  OptionsOpen() {
    engine_ = static_cast<SycProcess*>(std::calloc(1, sizeof(SycProcess)));
    engine_->msg = open_memstream(&log_, &log_size_);
    task_ = static_cast<SycTask*>(std::calloc(1, sizeof(SycTask)));
    task_->engine = engine_;
    task_->module_text = "waveout";
    task_->set = SYC_SET_OUT;
  }
  ~OptionsOpen() override {
    // The stream must be closed before its buffer is freed, since closing may still write to it
    // and move it.
    std::fclose(engine_->msg);
    std::free(log_);
    std::free(task_);
    std::free(engine_);
  }
  // Opens the module through its descriptor, as the engine would with a command line. Slot 0 holds
  // a program name and the array ends in a null that argc does not count. A successful open is
  // closed at once, so that one test can open the same task several times.
  int Open(std::vector<const char*> args) {
    args.insert(args.begin(), "HALVIX");
    std::vector<char*> argv;
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    const SycModuleDesc row = waveout_module_desc();
    const int ok = row.open(task_, nullptr, static_cast<int>(args.size()), argv.data(), engine_);
    if (ok) row.close(task_);
    return ok;
  }
  std::string Log() {
    // Without the flush the buffer pointer and size may be out of date. Messages add up over the
    // opens of one test, so the tests search the log and do not compare it whole.
    std::fflush(engine_->msg);
    return std::string(log_ ? log_ : "", log_size_);
  }

  SycProcess* engine_;
  SycTask* task_;
  char* log_ = nullptr;
  size_t log_size_ = 0;
};

TEST_F(OptionsOpen, ReadsItsOwnOptionsAmongOthers) {
  WvoOptions options{WVO_DEFAULT_RATE, WAVE_FORMAT_PCM};
  const char* args[] = {"HALVIX", "-x", "-n", "16", "-q", "value", "-K", "mu", nullptr};
  // The count of 8 leaves out the final null. Unknown options such as -x, and -q with its value,
  // are passed over, and -K works like -k.
  EXPECT_EQ(wvo_read_options(task_, 8, const_cast<char**>(args), &options), 1);
  EXPECT_EQ(options.rate, 16000);
  EXPECT_EQ(options.coding, WAVE_FORMAT_MULAW);
}

TEST_F(OptionsOpen, RefusedValuesFailTheOpenWithTheirMessage) {
  // 22 is read as 22 kHz, and the capital -N is accepted too.
  EXPECT_EQ(Open({"-n", "22"}), 1);
  EXPECT_EQ(Open({"-N", "11025", "-k", "A.wav"}), 1);

  EXPECT_EQ(Open({"-n", "50"}), 0);
  EXPECT_NE(Log().find("Frequence d'echantillonnage 50 non acceptee par le module waveout (parametre -n)\n"),
            std::string::npos);
  // With -n as the last argument, the null that ends argv stands where its value would be.
  EXPECT_EQ(Open({"-n"}), 0) << "a missing value";

  // Lower-case "alaw" is not a known coding, so the open fails while reading the options.
  EXPECT_EQ(Open({"-k", "alaw"}), 0);
  EXPECT_NE(Log().find("Erreur de parametre de codage pour le codeur (-k { l | A | u | P40 | P48 | hdu })\n"),
            std::string::npos);

  // G721 is a known coding, so it passes the option reading and fails later, when the output is
  // set up. The message therefore differs; it shows the rate 8000 because no -n was given.
  EXPECT_EQ(Open({"-k", "G721"}), 0);
  EXPECT_NE(Log().find("Erreur d'initialisation Audio Destination Object(8000,64), module waveout \n"),
            std::string::npos);
  EXPECT_EQ(task_->data, nullptr) << "a failed open keeps no data";
}

}  // namespace
