// Entry point of the GUI test programs: a QApplication (offscreen unless the
// environment names another platform) around GoogleTest.
#include <gtest/gtest.h>
#include <QApplication>
#include <QTemporaryDir>

#include "support/OwnFolders.h"
#include "support/TestExit.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Recovery snapshots of the windows under test go to a folder of their
  // own, never into the user's state folder (nor is the user's offered).
  QTemporaryDir state;
  qputenv("XDG_STATE_HOME", state.path().toUtf8());
  const quillet::test::OwnFolders folders;
  QApplication app(argc, argv);
  QApplication::setApplicationName("Quillet 1.0");
  ::testing::InitGoogleTest(&argc, argv);
  return quillet::test::exitStatus(RUN_ALL_TESTS());
}
