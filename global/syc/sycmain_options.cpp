// The engine's process options.
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "global/syc/sycmain_internal.h"

namespace {

bool is_number(const char* text, int base, long* value) {
  if (text == nullptr || *text == '\0') return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text, &end, base);
  if (errno != 0 || *end != '\0') return false;
  *value = v;
  return true;
}

char* copy_text(const char* text) {
  const size_t n = std::strlen(text) + 1;
  auto* s = static_cast<char*>(std::malloc(n));
  if (s != nullptr) std::memcpy(s, text, n);
  return s;
}

// -u and -a: a number is a descriptor, anything else a name.
void set_master_end(SycProcess* engine, int end, const char* value) {
  long fd;
  if (is_number(value, 10, &fd) && fd >= 0 && fd <= INT32_MAX) {
    engine->master_fd[end] = static_cast<int32_t>(fd);
  } else {
    std::free(engine->master_name[end]);
    engine->master_name[end] = copy_text(value);
  }
}

}  // namespace

int syc_parse_options(SycProcess* engine, int argc, char** argv, SycProcessOptions* options) {
  int index = 0;
  engine->opt_arg = 0;
  engine->opt_pos = 0;
  bool failed = false;
  for (;;) {
    const int c = SycGetOpt(engine, argc, argv, &index);
    if (c == 0) break;
    const bool has_value = index + 1 < argc;
    const char* value = has_value ? argv[index + 1] : nullptr;
    auto need_value = [&]() {
      if (has_value) return true;
      SycMsg(engine, 5, "Missing argument after option \"-%c\"\n", c);
      failed = true;
      return false;
    };
    switch (c == 'P' ? 'P' : std::tolower(static_cast<unsigned char>(c))) {
      case 'P':
        if (!need_value()) break;
        options->process_name = value;
        ++index;
        break;
      case 'p':
        if (!need_value()) break;
        options->desc_name = value;
        ++index;
        break;
      case 'r':
        if (!need_value()) break;
        options->rsrc_file = value;
        ++index;
        break;
      case 'c':
        if (!need_value()) break;
        options->channel_file = value;
        ++index;
        break;
      case 'v':
        if (!need_value()) break;
        options->voice_file = value;
        ++index;
        break;
      case 'd':
        if (!has_value || value[0] == '-') {
          options->use_data = "";
        } else if (std::strcmp(value, "shm") == 0) {
          if (index + 3 >= argc) {
            SycMsg(engine, 5, "Missing shared memory segment identifiers arguments after \"-d shm\"\n");
            failed = true;
            break;
          }
          long first = -1, second = -1;
          const bool ok = is_number(argv[index + 2], 0, &first) && is_number(argv[index + 3], 10, &second);
          if (!ok || first < 0 || second < 0) {
            SycMsg(engine, 5, "Incorrect Arguments - shared memory segment identifiers: %s %s\n", argv[index + 2],
                   argv[index + 3]);
            failed = true;
            break;
          }
          options->use_data = value;
          options->numbers[0] = first;
          options->numbers[1] = second;
          index += 3;
        } else {
          options->use_data = value;
          ++index;
        }
        break;
      case 's': {
        if (!has_value || value[0] == '-' || std::isdigit(static_cast<unsigned char>(value[0]))) {
          options->build_data = "";
        } else {
          options->build_data = value;
          ++index;
        }
        for (int k = 0; k < 2 && index + 1 < argc; ++k) {
          long size;
          if (!std::isdigit(static_cast<unsigned char>(argv[index + 1][0])) || !is_number(argv[index + 1], 10, &size)) {
            break;
          }
          options->numbers[k] = size;
          ++index;
        }
        break;
      }
      case 'e':
        if (!need_value()) break;
        engine->error_file = value;
        ++index;
        break;
      case 'f':
        if (!need_value()) break;
        engine->item_trace = std::atoi(value);
        ++index;
        break;
      case 'g':
        if (!need_value()) break;
        engine->debug = std::atoi(value);
        ++index;
        break;
      case 'i':
        if (!need_value()) break;
        options->in_line = value;
        ++index;
        break;
      case 'o':
        if (!need_value()) break;
        options->out_line = value;
        ++index;
        break;
      case 'u':
      case 'a':
        if (!need_value()) break;
        set_master_end(engine, c == 'u' || c == 'U' ? 0 : 1, value);
        ++index;
        break;
      case 'w':
        options->version_list = 1;
        break;
      case 'm':
        if (failed) return -1;
        if (options->use_data != nullptr && (options->channel_file != nullptr || options->voice_file != nullptr)) {
          SycMsg(engine, 5, "-p, -v or -c process options are uncompatible with -d\n");
          return -1;
        }
        return index;
      default:
        SycMsg(engine, 5, "Unrecognized process option: \"-%c\"\n", c);
        failed = true;
        break;
    }
    if (failed) return -1;
  }
  if (options->use_data != nullptr && (options->channel_file != nullptr || options->voice_file != nullptr)) {
    SycMsg(engine, 5, "-p, -v or -c process options are uncompatible with -d\n");
    return -1;
  }
  return argc;
}
