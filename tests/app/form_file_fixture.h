#pragma once

// What the form file tests share: an empty scratch directory as the current
// directory, the file contents and directory listing helpers, and an io that
// fails one chosen step.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/form_catalogue.h"
#include "app/form_file_io.h"
#include "app/form_files.h"
#include "host/system_file_io.h"
#include "support/scratch_dir.h"

namespace app {

class ScratchDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFormCatalogue();
    ASSERT_TRUE(scratchDir_.entered()) << "no scratch directory";
  }
  void TearDown() override { ResetFormCatalogue(); }

  static std::string Contents(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void Put(const std::string& name, const std::string& contents) {
    std::ofstream(name, std::ios::binary) << contents;
  }
  // Every name in the scratch directory, hidden ones included.
  std::set<std::string> Listing() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(scratch())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  static void Mark(int kind) { MenuEntry(kind)[kSaveMark] = 's'; }

  const std::filesystem::path& scratch() const { return scratchDir_.path(); }
  // The operating system's io, for the tests that make nothing fail.
  host::SystemFileIo systemFiles;
  FormFileIo systemIo{systemFiles};

 private:
  support::CurrentScratchDir scratchDir_;
};

// The steps of writing one form file, as the io sees them.
enum class Step { kCheck, kCreate, kWrite, kSync, kClose, kRename };

// The operating system's io, except that the nth call of one step for one
// file fails with `error`. Records the order in which files were begun.
class FaultyIo : public host::SystemFileIo {
 public:
  FaultyIo(std::string file, Step step, int nth, int error)
      : file_(std::move(file)), step_(step), nth_(nth), error_(error) {}

  int CheckReplaceable(const std::string& name) override {
    current_ = name;
    begun.push_back(name);
    return Hit(Step::kCheck) ? error_ : SystemFileIo::CheckReplaceable(name);
  }
  int CreateTemporary(const std::string& name, std::uint32_t newFileMode, std::string& tempName,
                      int& fd) override {
    return Hit(Step::kCreate) ? error_
                              : SystemFileIo::CreateTemporary(name, newFileMode, tempName, fd);
  }
  int Write(int fd, std::string_view bytes) override {
    return Hit(Step::kWrite) ? error_ : SystemFileIo::Write(fd, bytes);
  }
  int Sync(int fd) override { return Hit(Step::kSync) ? error_ : SystemFileIo::Sync(fd); }
  int Close(int fd) override {
    // A failing close still lets the descriptor go, as close(2) does.
    if (Hit(Step::kClose)) {
      SystemFileIo::Close(fd);
      return error_;
    }
    return SystemFileIo::Close(fd);
  }
  int Rename(const std::string& from, const std::string& to) override {
    return Hit(Step::kRename) ? error_ : SystemFileIo::Rename(from, to);
  }

  std::vector<std::string> begun;

 private:
  bool Hit(Step step) { return current_ == file_ && step == step_ && ++calls_ == nth_; }

  std::string file_;
  Step step_;
  int nth_;
  int error_;
  std::string current_;
  int calls_ = 0;
};

}  // namespace app
