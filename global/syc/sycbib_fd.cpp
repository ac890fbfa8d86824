// Descriptor input and output of item streams.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "global/syc/sycbib_internal.h"

// Moves whole blocks through descriptors whose transfers may come short, be interrupted or refuse
// to block. Both transfer loops advance past what was moved, go round again after a signal and
// sleep in poll when the descriptor would block. The readiness test does not wait, so a caller can
// ask it before starting a read.
long syc_fd_read_full(int fd, void* buffer, long n) {
  auto* p = static_cast<char*>(buffer);
  long done = 0;
  while (done < n) {
    ssize_t r = ::read(fd, p + done, static_cast<size_t>(n - done));
    if (r > 0) {
      done += r;
    } else if (r == 0) {
      break;
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A descriptor set non-blocking by its owner: wait for the rest.
      struct pollfd pfd{fd, POLLIN, 0};
      if (::poll(&pfd, 1, -1) < 0 && errno != EINTR) return -1;
    } else {
      return -1;
    }
  }
  return done;
}

long syc_fd_write_full(int fd, const void* buffer, long n) {
  const auto* p = static_cast<const char*>(buffer);
  long done = 0;
  while (done < n) {
    ssize_t w = ::write(fd, p + done, static_cast<size_t>(n - done));
    if (w > 0) {
      done += w;
    } else if (w == 0 || errno == EINTR) {
      continue;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      struct pollfd pfd{fd, POLLOUT, 0};
      if (::poll(&pfd, 1, -1) < 0 && errno != EINTR) return -1;
    } else {
      return -1;
    }
  }
  return done;
}

int syc_fd_readable(int fd) {
  if (fd < 0) return 0;
  struct pollfd pfd{fd, POLLIN, 0};
  for (;;) {
    int r = ::poll(&pfd, 1, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) return 0;
    // A hang-up or error condition still returns 1, because the read that follows reports it
    // without blocking; a number that is not an open descriptor gives -1.
    if (pfd.revents & POLLNVAL) return -1;
    return 1;
  }
}
