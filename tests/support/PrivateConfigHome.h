#pragma once
// A test program's own XDG_CONFIG_HOME, for Enchant's personal lists and the
// program's settings: made before main (GLib reads the variable once, at
// the first engine) and removed when the program ends.
#include <QDir>
#include <QString>
#include <cstdlib>

namespace test {

struct PrivateConfigHome {
  PrivateConfigHome() {
    char templ[] = "/tmp/quillet-spelling-XXXXXX";
    const char* d = mkdtemp(templ);
    setenv("XDG_CONFIG_HOME", d, 1);
    path = QString::fromLocal8Bit(d);
  }
  ~PrivateConfigHome() { QDir(path).removeRecursively(); }
  QString path;
};

inline const PrivateConfigHome privateConfigHome;

}  // namespace test
