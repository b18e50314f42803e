#pragma once
// Runs a piece of a test as an ordinary user. Root may write any file and any
// folder, so a test of what happens to a user who may not must not run as
// root: as root, the piece runs in a child process as user nobody; as anyone
// else, it simply runs. The piece reports back through the string it returns.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

/// The uid and gid of user nobody on Debian.
inline constexpr unsigned kNobody = 65534;

inline std::string runUnprivileged(const std::function<std::string()>& piece) {
  if (::geteuid() != 0) return piece();
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    ::close(fds[0]);
    std::string report = "could not become nobody";
    if (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0)
      report = piece();
    const bool written =
        ::write(fds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    _exit(written ? 0 : 1);
  }
  ::close(fds[1]);
  std::string report;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
    report.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return report;
}
