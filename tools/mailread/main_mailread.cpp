// mailread: reads an .eml or mbox file with the mail library and prints the
// items that an application would send to the speech server, for debugging
// and testing the library. It speaks nothing itself and writes no file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "PARTWALK/mailbody.h"
#include "PARTWALK/mailreader.h"
#include "PARTWALK/quillmail.h"
#include "base/bounded.h"
#include "base/paths.h"
#include "tools/mailread/mailread_input.h"
#include "tools/mailread/mailread_print.h"
#include "tools/mailread/mailread_profile.h"

namespace {

constexpr int kWholeMessage = 7;

struct Options {
  int language = 1;
  bool detect = false;
  int mode = kWholeMessage;
  int readOptions = 0;
  std::string edition;
  int zoneMode = 0;
  int zoneHours = 0;
  int textLimit = 0;
  std::string dataDirectory;
  std::string profile;
  bool utf8 = false;
  std::string file;
};

void usage() {
  std::fprintf(stderr,
               "usage: mailread [options] FILE\n"
               "  FILE          an .eml message, or an mbox file (it starts with a \"From \" line)\n"
               "  -l N|detect   language 1-8 (1 English ... 8 Dutch), or found from the first text body\n"
               "  -m N          reading mode: 0 sender, 1 date, 2 subject, 3 receiver, 4 attachment\n"
               "                report, 5 header items, 6 bodies, other values the whole message (7)\n"
               "  -o BITS       read options: 1 attachment report, 2 names in it, 4 attachment notices\n"
               "  -e CODE       edition code\n"
               "  -z MODE       zone mode: 0 UTC and GMT, 1 converted by -h\n"
               "  -h HOURS      zone hours with -z 1: 13 local time, else UTC plus HOURS\n"
               "  -t BYTES      size of a text-body buffer (default 15000)\n"
               "  -d DIR        data directory (default: the mail folder of the data root)\n"
               "  -p FILE       profile with a [%s] section (key names of the mail library)\n"
               "  -u            print the texts as UTF-8\n",
               kMailreadSection);
}

// Base 0 lets the prefix choose the radix: "0x10" is 16 and "010" is 8. Text without digits or
// with anything after the number is refused, and *value is then left alone. The bounds are checked
// before the cast, so the number fits an int, and a value strtol had to clamp is refused as well.
bool parse_int(const char* text, int* value) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 0);
  if (end == text || *end != '\0' || v < -1000000000L || v > 1000000000L) return false;
  *value = static_cast<int>(v);
  return true;
}

// Returns false at the first argument it cannot take, and main then prints the usage text. An
// option given twice keeps its last value.
bool parse_options(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-u") {
      o.utf8 = true;
      continue;
    }
    if (arg.size() == 2 && arg[0] == '-' && std::strchr("lmoezhtdp", arg[1]) != nullptr) {
      if (i + 1 >= argc) return false;
      // The next argument is taken as the value whatever it starts with, so "-h -5" sets the hours
      // to -5 instead of being read as another option.
      const char* value = argv[++i];
      bool ok = true;
      switch (arg[1]) {
        case 'l':
          if (std::strcmp(value, "detect") == 0) {
            // The language number is not touched, so the reader still gets one to start from: 1,
            // or whatever an earlier -l set.
            o.detect = true;
          } else {
            ok = parse_int(value, &o.language) && o.language >= 1 && o.language <= 8;
          }
          break;
        case 'm': ok = parse_int(value, &o.mode); break;
        // The limit of 255 matches the uint8_t that main stores these bits in; a larger number
        // would lose its upper bits there.
        case 'o': ok = parse_int(value, &o.readOptions) && o.readOptions >= 0 && o.readOptions <= 255; break;
        case 'e': o.edition = value; break;
        case 'z': ok = parse_int(value, &o.zoneMode); break;
        case 'h': ok = parse_int(value, &o.zoneHours); break;
        case 't': ok = parse_int(value, &o.textLimit); break;
        case 'd': o.dataDirectory = value; break;
        case 'p': o.profile = value; break;
        default: ok = false; break;
      }
      if (!ok) return false;
      continue;
    }
    // This also refuses a lone "-", so standard input cannot be named this way, and a file whose
    // name starts with a dash needs a path such as "./-x".
    if (!arg.empty() && arg[0] == '-') return false;
    if (!o.file.empty()) return false;
    o.file = arg;
  }
  return !o.file.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse_options(argc, argv, o)) {
    usage();
    return 2;
  }
  std::ifstream in(o.file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "mailread: cannot read %s\n", o.file.c_str());
    return 1;
  }
  // The extra brackets around the first iterator keep the compiler from reading this line as a
  // function declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  auto info = std::make_unique<CMailInfo>();
  fill_mail_info(*info, o.profile, kvx::data_path("/usr/local/lib/synth/mail"));
  // Done after fill_mail_info, so that -d wins over both the built-in directory and the profile's
  // "Data Directory" key.
  if (!o.dataDirectory.empty()) kvx::bounded_copy(info->dataDirectory, sizeof info->dataDirectory, o.dataDirectory.c_str());
  info->readOptions = static_cast<uint8_t>(o.readOptions);
  kvx::bounded_copy(info->editionCode, sizeof info->editionCode, o.edition.c_str());
  info->zoneMode = o.zoneMode;
  info->zoneHours = o.zoneHours;
  info->textLimit = o.textLimit;

  CQuillMail quill;
  // A nonzero status is only reported; the messages are still read with whatever did load, and the
  // exit status stays 0.
  if (const int status = quill.Init(info.get()); status != 0) {
    std::fprintf(stderr, "mailread: some data files of %s did not load (status 0x%X)\n", info->dataDirectory,
                 static_cast<unsigned int>(status));
  }

  // A file that is not an mbox becomes a list of one, so both kinds go through the same loop.
  const std::vector<std::string> messages = is_mbox(text) ? split_mbox(text) : std::vector<std::string>{text};
  for (size_t i = 0; i < messages.size(); ++i) {
    // An mbox gets its heading even when it holds a single message.
    if (messages.size() > 1 || is_mbox(text)) std::cout << "=== message " << i + 1 << " ===\n";
    const std::string message = to_crlf(messages[i]);
    // The chunk is made from a pointer into message and a length. message is declared before mail
    // and reader and so outlives both in each round.
    const C822Mail mail(CMailChunk(message.data(), static_cast<int>(message.size())));
    // The reader is handed the addresses of info, quill and mail, so these must stay alive until
    // print_items has finished.
    CMailReader reader(info.get(), &quill, &mail, o.mode, o.language, ~0UL);
    print_items(reader, o.detect, o.utf8, std::cout);
  }
  return 0;
}
