/*
 * Checks which files WrittenFiles reports from a MemoryFolder, and when. Files get there through
 * Put, which goes through the same steps as a real save, or stay unfinished under a temporary
 * name. TakeChanged() both reports and remembers, so each call answers for the time since the call
 * before and the order of calls is part of every expectation.
 */
#include "web/written_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/memory_folder.h"

namespace web {
namespace {

// Writes `bytes` under `name` in the page's folder as the form file writer
// does: a temporary file, renamed over the name once it is complete.
void Put(MemoryFolder& folder, const std::string& name, const std::string& bytes) {
  std::string temp;
  int handle = -1;
  // A failed ASSERT leaves only this helper, not the test that called it, which then goes on with
  // the folder as it stands.
  ASSERT_EQ(folder.CheckReplaceable(name), 0);
  ASSERT_EQ(folder.CreateTemporary(name, screen::kModeEveryoneReadWrite, temp, handle), 0);
  ASSERT_EQ(folder.Write(handle, bytes), 0);
  ASSERT_EQ(folder.Sync(handle), 0);
  ASSERT_EQ(folder.Close(handle), 0);
  ASSERT_EQ(folder.Rename(temp, name), 0);
}

std::vector<std::string> Names(const std::vector<WrittenFile>& files) {
  std::vector<std::string> names;
  for (const WrittenFile& f : files) names.push_back(f.name);
  return names;
}

TEST(WrittenFilesTest, EachFileIsOfferedOnceWithItsExactBytesUntilItChanges) {
  MemoryFolder folder;
  WrittenFiles written(folder);
  EXPECT_TRUE(written.TakeChanged().empty());

  // The length is given because the bytes hold a zero: without it the string would stop after six
  // of the eight.
  const std::string bytes = std::string("\xC4\xB3 x\r\n\0\xFF", 8);
  Put(folder, "rip_app.qel", bytes);
  std::vector<WrittenFile> first = written.TakeChanged();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].name, "rip_app.qel");
  EXPECT_EQ(first[0].bytes, bytes);
  EXPECT_TRUE(written.TakeChanged().empty()) << "nothing changed";

  Put(folder, "rip_app.qel", bytes);
  EXPECT_TRUE(written.TakeChanged().empty()) << "written again with the same bytes";

  Put(folder, "rip_app.qel", "new");
  std::vector<WrittenFile> again = written.TakeChanged();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].bytes, "new");
}

TEST(WrittenFilesTest, OnlyFinishedFilesAreOfferedInNameOrder) {
  MemoryFolder folder;
  // Put in reverse order, and before WrittenFiles is made, so the result shows sorting by name and
  // that files already there count as changed.
  Put(folder, "vga_app.qel", "v");
  Put(folder, "ans_app.qel", "a");
  // A file still being written has only its temporary name.
  std::string temp;
  int handle = -1;
  ASSERT_EQ(folder.CreateTemporary("asc_app.qel", 0600, temp, handle), 0);
  ASSERT_EQ(folder.Write(handle, "half"), 0);
  WrittenFiles written(folder);
  EXPECT_EQ(Names(written.TakeChanged()), (std::vector<std::string>{"ans_app.qel", "vga_app.qel"}));
}

TEST(WrittenFilesTest, AnEmptyFolderOffersNothing) {
  MemoryFolder folder;
  WrittenFiles written(folder);
  EXPECT_TRUE(written.TakeChanged().empty());
}

}  // namespace
}  // namespace web
