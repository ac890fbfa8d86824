// The engine's process options.
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "global/syc/sycmain_internal.h"

namespace {

// Succeeds only when the whole text is a number that fits a long, and *value is written only then.
// Base 0 also takes the 0x and leading 0 forms.
bool is_number(const char* text, int base, long* value) {
  // An empty text must be refused here: strtol would stop at its terminator and the test of *end
  // would let it through as 0.
  if (text == nullptr || *text == '\0') return false;
  // strtol sets errno on overflow but never clears it, so an older error would otherwise reject a
  // good number.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text, &end, base);
  if (errno != 0 || *end != '\0') return false;
  *value = v;
  return true;
}

// -u and -a: a number is a descriptor, anything else a name.
void set_master_end(SycProcess* engine, int end, const char* value) {
  long fd;
  // A negative or too large number falls through to the name branch, so "3" gives descriptor 3
  // while "-1" and "3x" are kept as names.
  if (is_number(value, 10, &fd) && fd >= 0 && fd <= INT32_MAX) {
    engine->master_fd[end] = static_cast<int32_t>(fd);
  } else {
    // A repeated option replaces the earlier copy; syc_free_engine releases the last one.
    std::free(engine->master_name[end]);
    engine->master_name[end] = strdup(value);
  }
}

// The options whose value is a name kept in the options record.
const char* SycProcessOptions::*named_option(int letter) {
  switch (letter) {
    case 'P': return &SycProcessOptions::process_name;
    case 'p': return &SycProcessOptions::desc_name;
    case 'r': return &SycProcessOptions::rsrc_file;
    case 'c': return &SycProcessOptions::channel_file;
    case 'v': return &SycProcessOptions::voice_file;
    case 'i': return &SycProcessOptions::in_line;
    case 'o': return &SycProcessOptions::out_line;
    default: return nullptr;
  }
}

// Where the scan ends: index, or -1 when static data named with -d meet a
// channel or voice description (reported).
int end_of_options(SycProcess* engine, const SycProcessOptions* options, int index) {
  // Tested once the scan ends, so the order of the options on the command line does not matter.
  if (options->use_data != nullptr && (options->channel_file != nullptr || options->voice_file != nullptr)) {
    SycMsg(engine, 5, "-p, -v or -c process options are uncompatible with -d\n");
    return -1;
  }
  return index;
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
    // The value of an option that needs one (the argument after it), or null.
    auto take_value = [&]() -> const char* {
      // A value that starts with '-' is accepted here, so "-g -1" sets debug to -1.
      if (!need_value()) return nullptr;
      ++index;
      return value;
    };
    // Letters are folded to lower case except 'P', which has to stay distinct from 'p' because the
    // two fill different fields.
    const int letter = c == 'P' ? 'P' : std::tolower(static_cast<unsigned char>(c));
    // Options whose value is a name kept as given.
    if (const char* SycProcessOptions::*field = named_option(letter)) {
      // The record keeps pointers into argv, not copies, so argv must outlive it.
      if (const char* v = take_value()) options->*field = v;
      if (failed) return -1;
      continue;
    }
    switch (letter) {
      case 'd':
        // An argument starting with '-' is left for the scan as the next option.
        if (!has_value || value[0] == '-') {
          options->use_data = "";
        } else if (std::strcmp(value, "shm") == 0) {
          // With -d at index 1, the identifiers sit at 3 and 4, so argc must be at least 5.
          if (index + 3 >= argc) {
            SycMsg(engine, 5, "Missing shared memory segment identifiers arguments after \"-d shm\"\n");
            failed = true;
            break;
          }
          long first = -1, second = -1;
          // The first identifier may be hexadecimal or octal (0x1F gives 31); the second is
          // decimal only.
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
        // A leading digit means a size, so a data name cannot begin with one.
        if (!has_value || value[0] == '-' || std::isdigit(static_cast<unsigned char>(value[0]))) {
          options->build_data = "";
        } else {
          options->build_data = value;
          ++index;
        }
        // Takes at most two sizes: "-s data 100 200" stores 100 and 200. The first argument that
        // is not wholly a number, such as "12k", ends the run and stays unconsumed.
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
        if (const char* v = take_value()) engine->error_file = v;
        break;
      case 'f':
        // atoi reports no error: text without a leading number gives 0.
        if (const char* v = take_value()) engine->item_trace = std::atoi(v);
        break;
      case 'g':
        if (const char* v = take_value()) engine->debug = std::atoi(v);
        break;
      case 'u':
      case 'a':
        if (const char* v = take_value()) set_master_end(engine, letter == 'u' ? 0 : 1, v);
        break;
      case 'w':
        options->version_list = 1;
        break;
      // Ends the scan early and returns the index of this option itself, leaving what follows to
      // the caller; a full scan returns argc.
      case 'm':
        if (failed) return -1;
        return end_of_options(engine, options, index);
      default:
        SycMsg(engine, 5, "Unrecognized process option: \"-%c\"\n", c);
        failed = true;
        break;
    }
    // A break inside the switch leaves only the switch, so the flag carries the failure out of the
    // loop.
    if (failed) return -1;
  }
  return end_of_options(engine, options, argc);
}
