/*
 * Checks the closing message of a run and how the forms it names are picked from a folder by
 * modification time. Titles are compared as whole strings, so the order of the forms, the
 * separators and the absolute folder all count.
 */
#include "window/final_title.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace window {
namespace {

namespace fs = std::filesystem;

TEST(FinalTitle, NamesTheFormsAndTheWholeFolder) {
  EXPECT_EQ(FinalTitle("/home/ann/vorlaine-forms", {"bbs_app.qel", "rip_app.qel"}),
            "vorlaine-appgen: bbs_app.qel, rip_app.qel written to /home/ann/vorlaine-forms");
  // The trailing slash is dropped from the folder, and an empty list changes the wording.
  EXPECT_EQ(FinalTitle("/home/ann/vorlaine-forms/", {}),
            "vorlaine-appgen: no form was written (folder /home/ann/vorlaine-forms)");
  // A relative folder is named as the absolute one it is.
  const std::string here = fs::current_path().string();
  EXPECT_EQ(FinalTitle(".", {"ans_app.qel"}), "vorlaine-appgen: ans_app.qel written to " + here);
}

TEST(FinalTitle, TheRunsFormsAreThoseWrittenSinceItBegan) {
  support::ScratchDir dir;
  const auto now = fs::file_time_type::clock::now();
  dir.Write("rip_app.qel", "new");
  dir.Write("ans_app.qel", "old");
  dir.Write("notes.txt", "not a form");
  dir.Write(".rip_app.qel.1.0.tmp", "a temporary file");
  fs::create_directory(dir / "bbs_app.qel");  // not a file
  // Dated an hour back, so only its time keeps this form out.
  fs::last_write_time(dir / "ans_app.qel", now - std::chrono::hours(1));
  // Starting five seconds early leaves room for file systems that store coarse times.
  EXPECT_EQ(FormsWrittenSince(dir.path(), now - std::chrono::seconds(5)),
            std::vector<std::string>{"rip_app.qel"});
  // A folder that does not exist gives an empty list.
  EXPECT_TRUE(FormsWrittenSince(dir / "missing", now).empty());
}

}  // namespace
}  // namespace window
