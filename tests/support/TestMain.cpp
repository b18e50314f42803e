// Entry point of the test programs that need no display.
#include <gtest/gtest.h>

#include "support/OwnFolders.h"
#include "support/TestExit.h"

int main(int argc, char** argv) {
  const quillet::test::OwnFolders folders;
  ::testing::InitGoogleTest(&argc, argv);
  return quillet::test::exitStatus(RUN_ALL_TESTS());
}
