// Which volumes of a mount table the file dialog offers, and under what name.
#include "filedialog/qt/VolumeSource.h"

#include <gtest/gtest.h>

namespace {

TEST(VolumeSource, MountTable) {
  // The doubled backslash puts a literal \040 in the table, the octal escape for a space, which
  // must come back decoded in the root. Lines are deliberately out of order, while the result is
  // sorted by root.
  const QByteArray table =
      "proc /proc proc rw 0 0\n"
      "/dev/sda2 /home ext4 rw 0 0\n"
      "/dev/sdb1 /media/me/USB\\040Stick vfat rw 0 0\n"
      "server:/export /mnt/net nfs rw 0 0\n"
      "tmpfs /tmp tmpfs rw 0 0\n"
      "/dev/sda1 / ext4 rw 0 0\n"
      "tmpfs /run/user/1000 tmpfs rw 0 0\n"
      "/dev/sdc1 /run/media/disk ext4 rw 0 0\n"
      "/dev/sdd1 /mnt/net ext4 rw 0 0\n"  // mounted over the network share
      "/dev/loop3 /snap/core/1 squashfs ro 0 0\n"
      "tmpfs /home tmpfs rw 0 0\n";  // hides the disk below it
  // When a mount point repeats, the later line decides: /mnt/net reports ext4 instead of nfs, and
  // /home vanishes because tmpfs covers the disk. Under /run, the disk stays and the tmpfs goes.
  const std::vector<filelist::Volume> volumes = filelist::volumesFromMountTable(table);
  std::vector<std::pair<QString, QString>> got;
  for (const auto& v : volumes) got.emplace_back(v.root, v.fsType);
  const std::vector<std::pair<QString, QString>> expected = {{"/", "ext4"},
                                                             {"/media/me/USB Stick", "vfat"},
                                                             {"/mnt/net", "ext4"},
                                                             {"/run/media/disk", "ext4"}};
  EXPECT_EQ(got, expected);
}

TEST(VolumeSource, EmptyTableStillHasTheRoot) {
  const auto volumes = filelist::volumesFromMountTable(QByteArray());
  // Stops the test here on a wrong size, so that volumes[0] is never read from an empty vector.
  ASSERT_EQ(volumes.size(), 1u);
  EXPECT_EQ(volumes[0].root, "/");
}

}  // namespace
