// The file under way that a dying run removes: what is noted is what goes,
// and nothing else ever does.

#include "host/unfinished_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/scratch_dir.h"

namespace host {
namespace {

// The note is kept outside the fixture, behind free functions, so TearDown clears it; otherwise a
// path noted by one test would still be noted in the next.
class UnfinishedFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.path().empty()) << "no scratch directory"; }
  void TearDown() override { ForgetUnfinishedFile(); }
  std::string Make(const std::string& name) const {
    const std::string path = (dir_ / name).string();
    // The unnamed stream is closed at the end of the statement, so the file is complete when the
    // path is returned.
    std::ofstream(path) << "half a form";
    return path;
  }
  support::ScratchDir dir_;
};

TEST_F(UnfinishedFileTest, NotedFileIsRemovedOnceAndThenForgotten) {
  const std::string path = Make(".ans_app.qel.1.0.tmp");
  ASSERT_TRUE(NoteUnfinishedFile(path));
  RemoveUnfinishedFile();
  EXPECT_FALSE(std::filesystem::exists(path));
  // A new file of that name is no longer the run's business.
  Make(".ans_app.qel.1.0.tmp");
  RemoveUnfinishedFile();
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(UnfinishedFileTest, ForgottenFileStays) {
  const std::string path = Make("finished");
  ASSERT_TRUE(NoteUnfinishedFile(path));
  ForgetUnfinishedFile();
  RemoveUnfinishedFile();
  EXPECT_TRUE(std::filesystem::exists(path));
}

// There is room for one note: the second replaces the first, whose file then stays.
TEST_F(UnfinishedFileTest, OnlyTheLastNotedFileIsRemoved) {
  const std::string first = Make("first");
  const std::string second = Make("second");
  ASSERT_TRUE(NoteUnfinishedFile(first));
  ASSERT_TRUE(NoteUnfinishedFile(second));
  RemoveUnfinishedFile();
  EXPECT_TRUE(std::filesystem::exists(first));
  EXPECT_FALSE(std::filesystem::exists(second));
}

TEST_F(UnfinishedFileTest, PathThatDoesNotFitIsRefusedAndForgetsTheOneBefore) {
  const std::string before = Make("before");
  ASSERT_TRUE(NoteUnfinishedFile(before));
  // One byte over the limit; together with the last check, which takes exactly the limit, this
  // pins the boundary.
  const std::string tooLong(kUnfinishedFilePathMax + 1, 'x');
  EXPECT_FALSE(NoteUnfinishedFile(tooLong));
  // The length is passed because a plain literal would end at the NUL. Cut there, the path would
  // name another file, "a".
  EXPECT_FALSE(NoteUnfinishedFile(std::string("a\0b", 3)));
  RemoveUnfinishedFile();
  EXPECT_TRUE(std::filesystem::exists(before));
  // No such file exists: noting looks at the path alone. TearDown forgets it again.
  EXPECT_TRUE(NoteUnfinishedFile(std::string(kUnfinishedFilePathMax, 'x')))
      << "the longest that fits";
}

}  // namespace
}  // namespace host
