// The queued frame writer of the byte-stream backends, on a pipe that holds
// less than one frame: a frame the link has not taken whole holds back the
// next picture, and once the link takes more, the one frame it gets is the
// difference to the latest picture offered.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "board/telnet.h"
#include "bytestream/presenter.h"
#include "screen/machine.h"
#include "screen/snapshot.h"
#include "stream/stream_backend.h"
#include "support/snapshot_builder.h"

namespace {

// The smallest pipe: a page.
constexpr int kSmallPipe = 4096;

// A byte-stream backend with nothing of its own, on `ends`; with
// `telnet`, its bytes escaped as a telnet link's.
class PipeBackend final : public stream::StreamBackend {
 public:
  PipeBackend(const stream::StreamEnds& ends, const bytestream::TerminalCaps& caps, bool telnet)
      : StreamBackend(ends, caps), telnet_(telnet) {}

  screen::BackendEvents Poll() override { return {}; }
  using StreamBackend::Flush;
  using StreamBackend::FlushAll;
  using StreamBackend::StalledSince;
  using StreamBackend::Write;

 private:
  void TakeInput(std::string_view bytes) override { Decode(bytes); }
  int WakeFd() const override { return -1; }
  void Encode(std::string_view bytes, std::string& queue) const override {
    if (telnet_) {
      board::Telnet::Escape(bytes, queue);
    } else {
      queue += bytes;
    }
  }
  void PutBack(const host::ProcessEnd&) override {}

  bool telnet_;
};

// A pipe that holds kSmallPipe bytes, neither end blocking.
class SmallPipe {
 public:
  SmallPipe() {
    ok_ = pipe2(fds_, O_NONBLOCK | O_CLOEXEC) == 0 && fcntl(fds_[1], F_SETPIPE_SZ, kSmallPipe) > 0;
  }
  ~SmallPipe() {
    close(fds_[0]);
    close(fds_[1]);
  }
  bool ok() const { return ok_; }
  int readEnd() const { return fds_[0]; }
  int writeEnd() const { return fds_[1]; }
  // What the pipe holds now.
  std::string Drain() const {
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = read(fds_[0], buffer, sizeof buffer)) > 0;) {
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }
  // Room for far more than a frame.
  bool Widen() const { return fcntl(fds_[1], F_SETPIPE_SZ, 1 << 20) > 0; }

 private:
  int fds_[2] = {-1, -1};
  bool ok_ = false;
};

// Every cell of its own glyph and colour, so that each one costs bytes;
// `glyph` on row `row` tells the pictures apart.
screen::Snapshot BusyPicture(int row, std::uint8_t glyph) {
  screen::Snapshot image = support::FilledSnapshot(' ', 0x07);
  for (int r = 1; r <= screen::kRows; ++r) {
    for (int c = 1; c <= screen::kColumns; ++c) {
      const bool odd = (r + c) % 2 != 0;
      support::PutRun(image, r, c, c, odd ? ' ' : static_cast<std::uint8_t>('a' + c % 26),
                      odd ? 0x1E : 0x4F);
    }
  }
  support::PutRun(image, row, 10, 40, glyph, 0x70);
  return image;
}

// Byte for byte the same, or where they part (the frames are too long to
// print whole).
::testing::AssertionResult SameBytes(const std::string& got, const std::string& expected) {
  if (got == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
  return ::testing::AssertionFailure()
         << got.size() << " bytes where " << expected.size() << " were expected, parting at " << at
         << ": " << ::testing::PrintToString(got.substr(at, 40)) << " for "
         << ::testing::PrintToString(expected.substr(at, 40));
}

class StreamWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!pipe_.ok()) GTEST_SKIP() << "no pipe of " << kSmallPipe << " bytes here";
  }
  // The frames a presenter of its own makes of the pictures, one after the
  // other: what the link is to be sent.
  std::string Frames(std::initializer_list<const screen::Snapshot*> pictures) const {
    bytestream::Presenter reference(caps_);
    std::string bytes;
    for (const screen::Snapshot* picture : pictures) bytes += reference.Frame(*picture);
    return bytes;
  }

  const bytestream::TerminalCaps caps_{.colour = bytestream::ColourMode::Ansi16,
                                       .synchronizedUpdate = false,
                                       .cp437 = true,
                                       .boardSubset = true};
  SmallPipe pipe_;
};

TEST_F(StreamWriterTest, UntakenFrameHoldsBackPicturesAndTheNextFrameIsTheDifferenceToTheLatest) {
  PipeBackend backend({.in = pipe_.readEnd(), .out = pipe_.writeEnd()}, caps_, false);
  const screen::Snapshot first = BusyPicture(3, 'x'), second = BusyPicture(7, 'y'),
                         latest = BusyPicture(12, 'z');
  const std::string expected = Frames({&first, &latest});
  ASSERT_GT(Frames({&first}).size(), 2u * kSmallPipe) << "the first frame must not fit the pipe";

  ASSERT_TRUE(backend.Show(first));
  EXPECT_FALSE(backend.Show(second)) << "the link has not taken the first frame";
  EXPECT_TRUE(backend.StalledSince().has_value());
  // The link takes a pipe's worth at a time; each offer in between is
  // refused until the first frame is through.
  std::string got;
  int refusals = 0;
  for (;;) {
    got += pipe_.Drain();
    if (backend.Show(latest)) break;
    ++refusals;
    ASSERT_LT(refusals, 100) << "the first frame never went through";
  }
  EXPECT_GE(refusals, 1);
  while (!backend.Flush()) got += pipe_.Drain();
  got += pipe_.Drain();
  EXPECT_FALSE(backend.StalledSince().has_value());
  EXPECT_TRUE(SameBytes(got, expected))
      << "the second picture is never drawn, nor any byte lost or doubled";
}

TEST_F(StreamWriterTest, EndFlushDrawsThePictureLastRefused) {
  PipeBackend backend({.in = pipe_.readEnd(), .out = pipe_.writeEnd()}, caps_, false);
  const screen::Snapshot first = BusyPicture(3, 'x'), last = BusyPicture(20, 'z');
  const std::string expected = Frames({&first, &last});
  ASSERT_TRUE(backend.Show(first));
  ASSERT_FALSE(backend.Show(last));
  // The link now takes everything at once: the end waits for nothing.
  ASSERT_TRUE(pipe_.Widen());
  backend.FlushAll();
  EXPECT_TRUE(SameBytes(pipe_.Drain(), expected));
}

TEST_F(StreamWriterTest, LinkEscapesAreMadeBeforeTheQueueSoACutWriteKeepsThemWhole) {
  PipeBackend backend({.in = pipe_.readEnd(), .out = pipe_.writeEnd()}, caps_, true);
  // An odd byte first: the pipe's first cut falls between the two halves
  // of a doubled IAC.
  const std::string text = "x" + std::string(3 * kSmallPipe, '\xFF') + "end";
  std::string expected;
  board::Telnet::Escape(text, expected);
  backend.Write(text);
  std::string got = pipe_.Drain();
  EXPECT_EQ(got.size(), static_cast<std::size_t>(kSmallPipe)) << "the first write is cut";
  for (int round = 0; !backend.Flush(); ++round) {
    ASSERT_LT(round, 100) << "the text never went through";
    got += pipe_.Drain();
  }
  got += pipe_.Drain();
  EXPECT_TRUE(SameBytes(got, expected));
}

}  // namespace
