#include "base/dispatch.h"

#include <poll.h>

#include <algorithm>

namespace {

// Readiness that select() would report for each kind of interest.
constexpr short kReadReady = POLLIN | POLLRDNORM | POLLRDBAND | POLLHUP | POLLERR;
constexpr short kWriteReady = POLLOUT | POLLWRNORM | POLLWRBAND | POLLERR;
constexpr short kExceptReady = POLLPRI;

// True when fd reports an error or a hang-up right now.
bool HungUp(int fd) {
  pollfd p{fd, 0, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP)) != 0;
}

}  // namespace

int CDispatch::AsyncSelect(int fd, CSelectNotif* target, long events) {
  if (fd < 0 || target == nullptr) return -1;
  if (!Registered(fd)) m_registrations.push_back({{target, fd}, m_nextSerial++});

  unsigned interest = 0;
  if (events & (FD_READ | FD_ACCEPT)) interest |= kRead;
  if (events & (FD_WRITE | FD_CONNECT)) interest |= kWrite;
  if (events & FD_CLOSE) interest |= kExcept;
  if (interest != 0) {
    m_interest[fd] = interest;
  } else {
    m_interest.erase(fd);
  }
  return 0;
}

bool CDispatch::GetEvent(int ms) {
  m_ready.clear();
  std::vector<pollfd> fds;
  fds.reserve(m_interest.size());
  for (const auto& [fd, interest] : m_interest) {
    short events = 0;
    if (interest & kRead) events |= POLLIN;
    if (interest & kWrite) events |= POLLOUT;
    if (interest & kExcept) events |= POLLPRI;
    fds.push_back({fd, events, 0});
  }
  if (poll(fds.data(), fds.size(), ms < 0 ? 0 : ms) <= 0) return false;

  for (const pollfd& p : fds) {
    const unsigned interest = m_interest[p.fd];
    unsigned ready = 0;
    if ((interest & kRead) && (p.revents & kReadReady)) ready |= kRead;
    if ((interest & kWrite) && (p.revents & kWriteReady)) ready |= kWrite;
    if ((interest & kExcept) && (p.revents & kExceptReady)) ready |= kExcept;
    if (ready != 0) m_ready[p.fd] = ready;
  }
  return !m_ready.empty();
}

void CDispatch::ProcessEvent() {
  // The walk covers the registrations that exist now; each is looked up
  // again before every callback since callbacks may change the list.
  std::vector<uint64_t> serials;
  serials.reserve(m_registrations.size());
  for (const Registration& r : m_registrations) serials.push_back(r.serial);
  const std::map<int, unsigned> ready = m_ready;

  for (uint64_t serial : serials) {
    const Registration* r = FindBySerial(serial);
    if (r == nullptr) continue;
    const int fd = r->info.fd;
    const auto it = ready.find(fd);
    if (it == ready.end()) continue;

    if (it->second & kRead) {
      if (HungUp(fd)) {
        r->info.target->OnFdClose(fd);
      } else {
        r->info.target->OnFdRead(fd);
      }
    }
    if ((it->second & kWrite) && (r = FindBySerial(serial)) != nullptr) r->info.target->OnFdWrite(fd);
    if ((it->second & kExcept) && (r = FindBySerial(serial)) != nullptr) r->info.target->OnFdExcept(fd);
  }
}

bool CDispatch::GetandProcess(int ms) {
  if (!GetEvent(ms)) return false;
  ProcessEvent();
  return true;
}

void CDispatch::RemoveDispatch(int fd) {
  m_interest.erase(fd);
  m_ready.erase(fd);
  std::erase_if(m_registrations, [fd](const Registration& r) { return r.info.fd == fd; });
}

void CDispatch::ClearInfo() { m_interest.clear(); }

const CDispatch::Registration* CDispatch::FindBySerial(uint64_t serial) const {
  // Serials grow along the list, so a binary search finds them.
  const auto it = std::lower_bound(m_registrations.begin(), m_registrations.end(), serial,
                                   [](const Registration& r, uint64_t s) { return r.serial < s; });
  return (it != m_registrations.end() && it->serial == serial) ? &*it : nullptr;
}

bool CDispatch::Registered(int fd) const {
  return std::any_of(m_registrations.begin(), m_registrations.end(),
                     [fd](const Registration& r) { return r.info.fd == fd; });
}
