// The host's file system as the machine's file io: what it finds at a
// folder's name, and that its mode constants are the host's own bits.

#include "host/system_file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/scratch_dir.h"

namespace host {
namespace {

// Checked while compiling: a host whose permission bits differ from the machine's constants stops
// the build rather than giving files wrong modes.
static_assert(screen::kModeOwnerRead == S_IRUSR);
static_assert(screen::kModeOwnerWrite == S_IWUSR);
static_assert(screen::kModeEveryoneReadWrite ==
              (S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH));

TEST(SystemFileIoTest, CheckFolderTellsAFolderFromAFileAndFromNothing) {
  support::ScratchDir dir;
  ASSERT_FALSE(dir.path().empty()) << "no scratch directory";
  dir.Write("file", "x");
  std::filesystem::create_directory(dir / "sub");
  std::filesystem::create_directory_symlink(dir / "sub", dir / "link");
  struct Case {
    std::string path;
    int error;
  };
  // An existing file and a path leading through a file are told apart: the first is found but is
  // no folder, while for the second the lookup itself fails with ENOTDIR.
  const Case cases[] = {
      {dir.path().string(), 0},
      {(dir / "sub").string(), 0},
      {(dir / "link").string(), 0},  // a link to a folder is followed
      {(dir / "file").string(), screen::kNotAFolder},
      {(dir / "missing").string(), ENOENT},
      {(dir / "file/below").string(), ENOTDIR},  // cannot be followed
  };
  SystemFileIo io;
  for (const Case& c : cases) {
    EXPECT_EQ(io.CheckFolder(c.path), c.error) << c.path;
  }
}

TEST(SystemFileIoTest, AFileWrittenThroughTheSeamHasItsBytesOnlyAfterTheRename) {
  support::ScratchDir dir;
  ASSERT_FALSE(dir.path().empty()) << "no scratch directory";
  const std::string name = (dir / "ans_app.qel").string();
  dir.Write("ans_app.qel", "old");
  SystemFileIo io;
  std::string temp;
  int handle = -1;
  ASSERT_EQ(io.CreateTemporary(name, screen::kModeEveryoneReadWrite, temp, handle), 0);
  // The temporary file must lie beside its target, as a rename works only within one file system.
  EXPECT_EQ(std::filesystem::path(temp).parent_path(), dir.path()) << temp;
  ASSERT_EQ(io.Write(handle, "new bytes"), 0);
  ASSERT_EQ(io.Sync(handle), 0);
  ASSERT_EQ(io.Close(handle), 0);
  // Even written, synced and closed, the new bytes are still under the temporary name, so a run
  // that stops here leaves the old file whole.
  EXPECT_EQ(dir.Read("ans_app.qel"), "old");
  ASSERT_EQ(io.Rename(temp, name), 0);
  EXPECT_EQ(dir.Read("ans_app.qel"), "new bytes");
  // The rename replaced the old file and used up the temporary name, so one entry is left.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"ans_app.qel"});
}

}  // namespace
}  // namespace host
