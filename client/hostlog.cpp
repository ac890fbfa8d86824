// The client library's log file: one line per event, appended to the file
// named by [DEBUG] LogFile of kvxapi.conf. The setting is process-wide.
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

#include "base/cprofile.h"
#include "client/hostsession.h"

namespace {

constexpr size_t kLogNameSize = 260;
constexpr size_t kLineMax = 511;

// One instance serves the whole process; mutex guards both file and on.
struct LogState {
  std::mutex mutex;
  char file[kLogNameSize] = {};
  bool on = false;
};

LogState& log_state() {
  static LogState state;
  return state;
}

void report(const char* what, int err) {
  char text[128];
  // The returned pointer is what gets printed, because the GNU strerror_r may return a static
  // string and leave text unused.
  const char* desc = strerror_r(err, text, sizeof text);
  std::fprintf(stderr, "%s: %s\n", what, desc);
}

}  // namespace

void CHostSession::ReadLogSetting(const std::string& config) {
  LogState& state = log_state();
  std::lock_guard<std::mutex> guard(state.mutex);
  // The first file name found stays for the life of the process; while none is set, each new
  // context looks again.
  if (state.file[0] != '\0') return;
  CProfile profile;
  profile.GetString("DEBUG", "LogFile", "", state.file, sizeof state.file, config.c_str(), true);
  state.on = state.file[0] != '\0';
}

bool CHostSession::LogOn() {
  LogState& state = log_state();
  std::lock_guard<std::mutex> guard(state.mutex);
  return state.on;
}

void CHostSession::GetTime(char* buffer) {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  const time_t seconds = tv.tv_sec;
  tm local{};
  localtime_r(&seconds, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 124 prints as 24 and month 2 as 03; 42500
  // microseconds print as 042. The text takes 21 characters plus the NUL.
  std::snprintf(buffer, 32, "%02i-%02i-%02i_%02ih%02im%02is%03lu", local.tm_year % 100, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<unsigned long>(tv.tv_usec / 1000));
}

void CHostSession::Log(char level, const char* where, const char* format, ...) {
  // Leaves before any formatting when logging is off. The lock is released again by then, so Write
  // repeats the test under its own lock.
  if (!LogOn()) return;
  char message[kLineMax + 1];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(message, sizeof message, format, ap);
  va_end(ap);

  char stamp[32];
  GetTime(stamp);
  char line[2 * (kLineMax + 1)];
  std::snprintf(line, sizeof line, "\n%s | %8i:%8i | %-30s | %c | %s", stamp, static_cast<int>(getpid()),
                static_cast<int>(syscall(SYS_gettid)), where != nullptr ? where : "", level, message);
  Write(line);
}

void CHostSession::Write(const char* line) {
  // strnlen stops after 512 characters, enough to tell that a line is too long without scanning
  // the rest.
  if (line == nullptr || strnlen(line, kLineMax + 1) > kLineMax) return;
  LogState& state = log_state();
  std::lock_guard<std::mutex> guard(state.mutex);
  if (!state.on) return;
  // Opened and closed for each line with the mutex held, so lines from different threads cannot
  // mix.
  FILE* file = std::fopen(state.file, "a");
  if (file == nullptr) {
    report("CHostSessiont::Write fopen() error", errno);
    return;
  }
  if (std::fprintf(file, "%s", line) < 0) report("CHostSession::Write fprintf() error", errno);
  // Buffered text may reach the file only at fclose, so a write failure can first show up here.
  if (std::fclose(file) != 0) report("CHostSession::Write fclose() error", errno);
}
