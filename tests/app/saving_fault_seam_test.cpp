// Faults that no real disk produces on demand, put into the form file
// writer's seam while the saving screen writes three marked forms (ans,
// asc, rip; the fault hits asc): a failure after some characters of the
// banner, half-way through a field line, inside the footer, on flushing
// and on closing. Each keeps the earlier file complete, leaves the old asc
// file as it was, still writes the later form and ends the run with the
// I/O error number.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include "app/form_catalogue.h"
#include "app/form_file_io.h"
#include "app/form_files.h"
#include "app/main_screen.h"
#include "form_file_fixture.h"
#include "host/system_file_io.h"
#include "screen/headless_console.h"
#include "screen/screen_primitives.h"
#include "support/exit_code.h"
#include "support/expected_form_file.h"

namespace app {
namespace {

enum class Fault { kWrite, kSync, kClose };

// The operating system's io, except that one step of the asc file fails:
// the nth write (after writing the first half of its bytes, as a disk that
// fills up mid-write does), the flush or the close (after the descriptor
// is gone, as close(2) does it).
class FailingAscIo : public host::SystemFileIo {
 public:
  FailingAscIo(Fault fault, int nthWrite, int error)
      : fault_(fault), nthWrite_(nthWrite), error_(error) {}

  int CheckReplaceable(const std::string& name) override {
    asc_ = name == "asc_app.qel";
    return SystemFileIo::CheckReplaceable(name);
  }
  int Write(int fd, std::string_view bytes) override {
    if (!asc_ || fault_ != Fault::kWrite || ++writes_ != nthWrite_) {
      return SystemFileIo::Write(fd, bytes);
    }
    if (int error = SystemFileIo::Write(fd, bytes.substr(0, bytes.size() / 2))) return error;
    return error_;
  }
  int Sync(int fd) override {
    return asc_ && fault_ == Fault::kSync ? error_ : SystemFileIo::Sync(fd);
  }
  int Close(int fd) override {
    int result = SystemFileIo::Close(fd);
    return asc_ && fault_ == Fault::kClose ? error_ : result;
  }

 private:
  Fault fault_;
  int nthWrite_;
  int error_;
  bool asc_ = false;
  int writes_ = 0;
};

struct SeamCase {
  const char* name;
  Fault fault;
  int nthWrite;  // banner characters come first, then one write per field line
  int error;
};

void PrintTo(const SeamCase& c, std::ostream* out) {
  *out << c.name;
}

class SavingFaultSeamTest : public ScratchDirectoryTest,
                            public ::testing::WithParamInterface<SeamCase> {
 protected:
  void SetUp() override {
    ScratchDirectoryTest::SetUp();
    console_.SetTextMode(3);
    screen::SelectVideoBuffer();
    screen::SelectRectVideoBuffer();
    OpenMainScreen();
  }
  void TearDown() override {
    MenuWindow.reset();
    InfoWindow.reset();
    BackdropWindow.reset();
    ScratchDirectoryTest::TearDown();
  }

  screen::HeadlessConsole console_;
  screen::ConsoleBinding binding_{console_};
};

TEST_P(SavingFaultSeamTest, EarlierFileCompleteOldFileKeptLaterFileWritten) {
  const SeamCase& c = GetParam();
  for (int kind : {1, 2, 3}) Mark(kind);
  FormValue(1, 1) = "first";
  FormValue(2, 1) = "second";
  FormValue(2, 2) = "a longer value";
  FormValue(3, 1) = "third";
  Put("asc_app.qel", "the old asc form\r\n");
  FailingAscIo io(c.fault, c.nthWrite, c.error);
  console_.PushKeys(" ");

  EXPECT_EQ(support::ExitCodeOf([&] { SaveMarkedForms({io}); }), 101)
      << "the run goes on after a failed file";
  EXPECT_EQ(console_.lastReport(),
            std::string("Runtime error 101\nasc_app.qel: ") + std::strerror(c.error) + "\n");
  EXPECT_EQ(Contents("ans_app.qel"), support::ExpectedArtistFile({"first"}));
  EXPECT_EQ(Contents("asc_app.qel"), "the old asc form\r\n");
  EXPECT_EQ(Contents("rip_app.qel"), support::ExpectedArtistFile({"third"}));
  EXPECT_EQ(Listing(), (std::set<std::string>{"ans_app.qel", "asc_app.qel", "rip_app.qel"}))
      << "no temporary file stays";
  EXPECT_TRUE(console_.KeyAvailable()) << "no key is waited for";
}

// The banner is 10 lines; write 200 falls inside it, write banner + 2 is
// the second field line ("real name" and its value), and banner + 19 + 100
// a footer character.
const int kBannerWrites = static_cast<int>(support::ExpectedArtistFile({}).size()) - 19 * 24 - 239 -
                          static_cast<int>(std::strlen(RECRUITER_ADDRESS));

INSTANTIATE_TEST_SUITE_P(
    Steps, SavingFaultSeamTest,
    ::testing::Values(SeamCase{"InsideTheBanner", Fault::kWrite, 200, ENOSPC},
                      SeamCase{"HalfWayThroughAFieldLine", Fault::kWrite, kBannerWrites + 2, EIO},
                      SeamCase{"InsideTheFooter", Fault::kWrite, kBannerWrites + 19 + 100, EDQUOT},
                      SeamCase{"Flush", Fault::kSync, 0, EIO},
                      SeamCase{"Close", Fault::kClose, 0, EIO}),
    [](const ::testing::TestParamInfo<SeamCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app
