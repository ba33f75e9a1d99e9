/*
 * Checks how WrittenFiles reports the files of a folder, using real files in a temporary one. Each
 * TakeChanged is compared with what earlier calls on the same object already returned, so the
 * order of Put and TakeChanged is what the tests are about.
 */
#include "web/written_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace web {
namespace {

class WrittenFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vorlaine-written-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void Put(const std::string& name, const std::string& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before the next TakeChanged. An existing file is replaced.
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }
  static std::vector<std::string> Names(const std::vector<WrittenFile>& files) {
    std::vector<std::string> names;
    for (const WrittenFile& f : files) names.push_back(f.name);
    return names;
  }

  std::filesystem::path folder_;
};

TEST_F(WrittenFilesTest, EachFileIsOfferedOnceWithItsExactBytesUntilItChanges) {
  WrittenFiles written(folder_.string());
  EXPECT_TRUE(written.TakeChanged().empty());

  // The length is given because the bytes contain a NUL, which would otherwise end the string
  // after six.
  const std::string bytes = std::string("\xC4\xB3 x\r\n\0\xFF", 8);
  Put("rip_app.qel", bytes);
  std::vector<WrittenFile> first = written.TakeChanged();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].name, "rip_app.qel");
  EXPECT_EQ(first[0].bytes, bytes);
  EXPECT_TRUE(written.TakeChanged().empty()) << "nothing changed";

  // Rewriting the file must not count as a change by itself; the content decides.
  Put("rip_app.qel", bytes);
  EXPECT_TRUE(written.TakeChanged().empty()) << "written again with the same bytes";

  Put("rip_app.qel", "new");
  std::vector<WrittenFile> again = written.TakeChanged();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].bytes, "new");
}

TEST_F(WrittenFilesTest, OnlyVisibleRegularFilesAreOfferedInNameOrder) {
  Put("vga_app.qel", "v");
  Put("ans_app.qel", "a");
  Put(".ans_app.qel.12.0.tmp", "half");  // a writer's temporary
  std::filesystem::create_directory(folder_ / "sub");
  // Created after the files, so those already there count as changed on the first call. They were
  // put in reverse order to show the sorting.
  WrittenFiles written(folder_.string());
  EXPECT_EQ(Names(written.TakeChanged()), (std::vector<std::string>{"ans_app.qel", "vga_app.qel"}));
}

TEST_F(WrittenFilesTest, AMissingFolderOffersNothing) {
  // The folder is never created; neither the constructor nor TakeChanged may throw for it.
  WrittenFiles written((folder_ / "gone").string());
  EXPECT_TRUE(written.TakeChanged().empty());
}

}  // namespace
}  // namespace web
