// The mount table as the fallback reads it, and the boundary it draws where statx gives no mount
// id. (Where it does, the CHKDSK and SEARCH tests cross real bind mounts.)
#include "mount_boundary.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/temp_folder.h"

namespace {

const char* const kTable =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "40 22 0:33 / /tallyforge-no-drive/MNT rw - tmpfs tmpfs rw\n"
    "41 22 8:1 /elsewhere /tallyforge-no-drive/A\\040B rw - ext4 /dev/sda1 rw\n"
    "42 22 8:1 /x /tallyforge-no-drive/Deep/tab\\011name rw - ext4 /dev/sda1 rw\n"
    "43 22 0:34 / /other rw - tmpfs tmpfs rw\n";

TEST(MountBoundaryTest, MountPointsOfTheTable) {
  EXPECT_EQ(
      util::MountBoundary::mountPoints(kTable),
      (std::unordered_set<std::string>{"/", "/tallyforge-no-drive/MNT", "/tallyforge-no-drive/A B",
                                       "/tallyforge-no-drive/Deep/tab\tname", "/other"}));
}

// A root statx cannot ask (here one that does not exist) falls back on the table.
TEST(MountBoundaryTest, WithoutAMountIdTheTableDrawsTheBoundary) {
  tf::support::TempFolder dir;
  tf::support::writeFile(dir / "mountinfo", kTable);
  const util::MountBoundary boundary("/tallyforge-no-drive", dir / "mountinfo");
  const int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  for (const char* relative : {"MNT", "A B", "Deep/tab\tname"}) {
    EXPECT_TRUE(boundary.isOtherMount(fd, relative)) << relative;
  }
  for (const char* relative : {"Deep", "other", "MNT/inside", "A"}) {
    EXPECT_FALSE(boundary.isOtherMount(fd, relative)) << relative;
  }
  close(fd);
}

}  // namespace
