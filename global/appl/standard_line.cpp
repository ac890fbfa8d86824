// The line reader of the engine's description files.
#include <cstring>

#include "global/appl/standard.h"
#include "global/syc/sykimpl.h"

namespace {

bool is_white(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

}  // namespace

char* fgetuns(SycProcess* engine, char* buffer, int size, FILE* stream) {
  if (buffer == nullptr || size < 2 || stream == nullptr) return nullptr;
  char* place = buffer;  // where the next physical line goes
  for (;;) {
    const int room = size - static_cast<int>(place - buffer);
    if (room < 2 || std::fgets(place, room, stream) == nullptr) {
      if (room >= 2 && std::ferror(stream)) {
        SycMsg(engine, 2, "fgetuns() :ferror %d de fgets:fgetuns->[%s]\r\n", std::ferror(stream), buffer);
      } else if (room < 2) {
        SycMsg(engine, 2, "STANDARD.C: line too long:\n%s...\n", buffer);
      }
      return nullptr;
    }
    // An empty physical line, or one whose first byte is a NUL (nothing of it
    // can be read as text).
    if (place[0] == '\n' || place[0] == '\0') continue;
    const size_t len = std::strlen(place);
    if (place[len - 1] != '\n' && static_cast<int>(len) == room - 1 && !std::feof(stream)) {
      SycMsg(engine, 2, "STANDARD.C: line too long:\n%s...\n", buffer);
      return nullptr;
    }
    if (place[0] == '/' && place[1] == '/') continue;  // a comment line
    if (len >= 2 && place[len - 2] == '\\' && place[len - 1] == '\n' && std::strstr(place, "//") == nullptr) {
      // Continued: the backslash and the white space before it become one
      // blank, and the next physical line follows it.
      char* end = place + len - 2;
      while (end > buffer && is_white(end[-1])) --end;
      *end++ = ' ';
      *end = '\0';
      place = end;
      continue;
    }
    char* start = buffer;
    while (is_white(*start)) ++start;
    if (char* comment = std::strstr(start, "//")) *comment = '\0';
    char* stop = start + std::strlen(start);
    while (stop > start && is_white(stop[-1])) --stop;
    *stop = '\0';
    if (*start != '\0') return start;
    place = buffer;
  }
}
