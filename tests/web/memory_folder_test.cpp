// The page's folder in memory, as the form file writer uses it: a file
// appears under its name whole, in one step, and a file given up leaves
// nothing behind.

#include "web/memory_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>

namespace web {
namespace {

using Files = std::map<std::string, std::string>;

// The second round starts with ans_app.qel already holding "old", so it can show that the writes
// under the temporary name don't touch the finished file until Rename replaces it.
TEST(MemoryFolderTest, ATemporaryFileTakesTheNameWholeOnlyAtTheRename) {
  MemoryFolder folder;
  std::string first, second;
  int handle = -1;
  ASSERT_EQ(folder.CreateTemporary("ans_app.qel", screen::kModeEveryoneReadWrite, first, handle),
            0);
  ASSERT_EQ(folder.Write(handle, "old"), 0);
  ASSERT_EQ(folder.Close(handle), 0);
  ASSERT_EQ(folder.Rename(first, "ans_app.qel"), 0);
  EXPECT_EQ(folder.Files(), (Files{{"ans_app.qel", "old"}}));

  ASSERT_EQ(folder.CreateTemporary("ans_app.qel", screen::kModeEveryoneReadWrite, second, handle),
            0);
  EXPECT_NE(second, "ans_app.qel");
  EXPECT_EQ(second[0], '.') << "a hidden name, never offered";
  // Writes to one handle append: "new " and "form" come out as "new form" after the rename.
  ASSERT_EQ(folder.Write(handle, "new "), 0);
  ASSERT_EQ(folder.Write(handle, "form"), 0);
  EXPECT_EQ(folder.Files().at("ans_app.qel"), "old") << "the old file stands until the rename";
  ASSERT_EQ(folder.Sync(handle), 0);
  ASSERT_EQ(folder.Close(handle), 0);
  EXPECT_EQ(folder.Write(handle, "more"), EBADF) << "a closed file takes no more";
  ASSERT_EQ(folder.Rename(second, "ans_app.qel"), 0);
  EXPECT_EQ(folder.Files(), (Files{{"ans_app.qel", "new form"}}));
}

TEST(MemoryFolderTest, ADiscardedTemporaryLeavesTheOldFileAndNothingElse) {
  MemoryFolder folder;
  std::string temp;
  int handle = -1;
  ASSERT_EQ(folder.CreateTemporary("rip_app.qel", 0600, temp, handle), 0);
  ASSERT_EQ(folder.Write(handle, "half"), 0);
  ASSERT_EQ(folder.Close(handle), 0);
  // The file is written and closed but never renamed, so rip_app.qel itself never comes into
  // being.
  folder.Discard(temp);
  EXPECT_TRUE(folder.Files().empty());
  // Discard has taken the temporary name away, so a rename from it has no source and fails with
  // ENOENT.
  EXPECT_EQ(folder.Rename(temp, "rip_app.qel"), ENOENT);
}

TEST(MemoryFolderTest, OnlyTheFolderItselfExistsAndNamesStayInIt) {
  MemoryFolder folder;
  EXPECT_EQ(folder.CheckFolder("."), 0);
  EXPECT_EQ(folder.CheckFolder("forms"), ENOENT);
  EXPECT_EQ(folder.CheckReplaceable("ans_app.qel"), 0);
  std::string temp;
  int handle = -1;
  // A name with a slash would need a subfolder. The folder has none, so the call is refused with
  // ENOENT as for a missing directory, and the last check sees that no file came of it.
  EXPECT_EQ(folder.CreateTemporary("forms/ans_app.qel", 0600, temp, handle), ENOENT);
  EXPECT_EQ(folder.CheckReplaceable("../ans_app.qel"), ENOENT);
  EXPECT_TRUE(folder.Files().empty());
}

}  // namespace
}  // namespace web
