/*
 * Runs the whole program on a WebBackend with a fake page as the browser, then checks what that
 * page was handed: pictures, cursors, waits, kept files and offers. A test first queues timed
 * keys, and sometimes a closing time, in the shared ThePage(), then calls Run(), and only
 * afterwards reads the page's records. Expected pictures are rendered separately, from the screen
 * the same keys lead to. As the page is one object shared by the tests, the fixture resets it
 * before each of them.
 */
#include "web/web_console.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/form_file_images.h"
#include "app/form_file_io.h"
#include "app/program.h"
#include "fake_page.h"
#include "screen/key_codes.h"
#include "support/scratch_dir.h"
#include "vga/cursor_lines.h"
#include "vga/program_screens.h"
#include "vga/render_snapshot.h"

namespace web {
namespace {

// The length of one frame at 70.086 frames a second, about 14.27 ms; the page must be told this to
// blink the cursor in step.
constexpr double kFrameMs = 1000.0 / 70.086;

// Run() hands this to the backend as a function, not as a list, so the forms can be asked for
// again as they change while the user types.
std::vector<KeptFile> MarkedForms() {
  std::vector<KeptFile> files;
  for (app::FormFileImage& image : app::MarkedFormFileImages()) {
    files.push_back({image.name, image.bytes});
  }
  return files;
}

std::string Down() {
  return screen::ExtendedKey(screen::kScanDown);
}

// The program on the web console, with the fake page as its browser and the
// page's folder in memory, run in a scratch folder of its own that nothing
// should reach.
class WebConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset must come before a test queues its keys, as it would otherwise wipe them.
    ResetThePage();
    ASSERT_TRUE(scratch_.entered()) << "no scratch directory";
  }

  // Times count from the page's clock at the call. Nothing runs before Run(), so calls made ahead
  // of it share one starting point: KeysAt(0, ...) and KeysAt(3000, ...) are three seconds apart.
  void KeysAt(double ms, std::string bytes) {
    ThePage().keys.push_back({ThePage().now + ms, std::move(bytes)});
  }

  // Runs the program until it ends or the page closes; the exit code, if
  // it ended.
  std::optional<int> Run() {
    auto backend = std::make_unique<WebBackend>(&MarkedForms, folder_);
    // The pointer is taken before the move below gives the backend to the console. It is borrowed,
    // and good only while this function's console lives.
    ThePage().backend = backend.get();
    screen::Console console(std::move(backend));
    screen::ConsoleBinding binding(console);
    const app::FormFileIo formFileIo{folder_};
    // Both the program's exit and the page's closing arrive as exceptions, which unwind the
    // program's own stack; only PageExit carries a code.
    try {
      app::RunProgram(formFileIo);
    } catch (const PageExit& exit) {
      return exit.code;
    } catch (const PageClosed&) {
    }
    return std::nullopt;
  }

  // The current folder: the program writes nothing to the disk.
  support::CurrentScratchDir scratch_;
  // The page's folder.
  MemoryFolder folder_;
};

TEST_F(WebConsoleTest, InTheMenuTheProgramSleepsUntilAKeyAndTheCanvasShowsTheRenderersPicture) {
  EXPECT_EQ(Run(), std::nullopt);
  const FakePage& page = ThePage();
  ASSERT_FALSE(page.awaits.empty());
  EXPECT_LT(page.awaits.back().milliseconds, 0)
      << "the menu wait has no deadline: no timer wakes it";
  EXPECT_TRUE(page.awaits.back().wakeOnInput);
  ASSERT_FALSE(page.pictures.empty());
  EXPECT_TRUE(page.pictures.back().rgba == vga::RenderSnapshot(vga::ScreenAfterKeys("")).rgba)
      << "the canvas shows the renderer's own picture of the menu";
}

// The pixels of two pictures that differ, as (x, y).
std::vector<std::pair<int, int>> DifferingPixels(const std::vector<std::uint8_t>& a,
                                                 const std::vector<std::uint8_t>& b) {
  std::vector<std::pair<int, int>> differing;
  // Four bytes make a pixel, and the fourth, alpha, is not compared. Byte 2884 is pixel 721, which
  // is (1, 1) in a picture 720 wide. Both pictures must have the same size.
  for (std::size_t i = 0; i < a.size(); i += 4) {
    if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) {
      differing.emplace_back(static_cast<int>(i / 4 % 720), static_cast<int>(i / 4 / 720));
    }
  }
  return differing;
}

// The right and bottom edges are outside: a rectangle at x 0 with width 9 holds columns 0 to 8.
bool Inside(const PageRect& r, std::pair<int, int> pixel) {
  return pixel.first >= r.x && pixel.first < r.x + r.width && pixel.second >= r.y &&
         pixel.second < r.y + r.height;
}

TEST_F(WebConsoleTest, AFieldWaitsForAKeyWithTheCursorBlinkedByThePageOverTheRenderersPicture) {
  const std::string keys = Down() + Down() + "\r";
  KeysAt(0, keys);
  ThePage().closesAt = ThePage().now + 5000;  // the form has long dropped in
  EXPECT_EQ(Run(), std::nullopt);
  const FakePage& page = ThePage();

  ASSERT_FALSE(page.awaits.empty());
  EXPECT_LT(page.awaits.back().milliseconds, 0) << "no timer wakes the program for the cursor";
  EXPECT_TRUE(page.awaits.back().wakeOnInput);
  // The page closes at 5000 ms, so no picture may come after 3000 ms. A cursor blinked by
  // redrawing the canvas would break this.
  for (const PagePicture& p : page.pictures) {
    EXPECT_LT(p.at, page.closesAt - 2000) << "a picture while the field waits";
  }

  // The canvas plus the page's cursor is the renderer's picture with the
  // cursor lit.
  screen::Snapshot field = vga::ScreenAfterKeys(keys);
  ASSERT_TRUE(vga::CursorLinesOfShape(field.cursor.shape).has_value())
      << "the field shows a cursor";
  ASSERT_FALSE(page.cursors.empty());
  ASSERT_FALSE(page.pictures.empty());
  const PageCursor& cursor = page.cursors.back();
  const vga::CursorLines lines = *vga::CursorLinesOfShape(field.cursor.shape);
  EXPECT_EQ(cursor.lit,
            (PageRect{(field.cursor.column - 1) * 9, (field.cursor.row - 1) * 16 + lines.first, 9,
                      lines.last - lines.first + 1}));
  EXPECT_NEAR(cursor.frameMs, kFrameMs, 1e-6);
  field.frame = 0;  // a frame with the cursor lit
  const vga::VgaImage lit = vga::RenderSnapshot(field);
  const std::vector<std::uint8_t> lastCanvas = page.pictures.back().rgba;
  const auto differing = DifferingPixels(lastCanvas, lit.rgba);
  // As many differing pixels as the rectangle has, and each of them inside it, together mean that
  // the difference is exactly the rectangle.
  EXPECT_EQ(differing.size(), static_cast<std::size_t>(cursor.lit.width * cursor.lit.height))
      << "the canvas lacks the cursor and nothing else";
  for (const auto& pixel : differing) {
    ASSERT_TRUE(Inside(cursor.lit, pixel)) << pixel.first << "," << pixel.second;
    // The offset of the pixel's red byte; the three colour bytes are then packed as 0xRRGGBB to
    // compare with the cursor's colour.
    const std::size_t at = (static_cast<std::size_t>(pixel.second) * 720 + pixel.first) * 4;
    EXPECT_EQ((std::uint32_t{lit.rgba[at]} << 16) | (lit.rgba[at + 1] << 8) | lit.rgba[at + 2],
              cursor.rgb)
        << "the cursor in the cell's foreground colour";
  }
}

TEST_F(WebConsoleTest, EachPictureIsPutOnlyWhereItDiffersFromTheOneBefore) {
  KeysAt(0, Down() + Down() + "\r");
  KeysAt(3000, "z");
  ThePage().closesAt = ThePage().now + 4000;
  EXPECT_EQ(Run(), std::nullopt);
  const FakePage& page = ThePage();
  ASSERT_GE(page.pictures.size(), 2u);
  EXPECT_EQ(page.pictures.front().put, (PageRect{0, 0, 720, 400})) << "the first is whole";
  for (std::size_t i = 1; i < page.pictures.size(); ++i) {
    const PageRect& put = page.pictures[i].put;
    EXPECT_GT(put.width * put.height, 0) << "picture " << i << " puts nothing";
    // The put rectangle may be larger than the change, but a changed pixel outside it would leave
    // the canvas showing the older picture there.
    for (const auto& pixel : DifferingPixels(page.pictures[i - 1].rgba, page.pictures[i].rgba)) {
      ASSERT_TRUE(Inside(put, pixel))
          << "picture " << i << " leaves " << pixel.first << "," << pixel.second << " as it was";
    }
  }
  // The key typed into the field: one cell, the cursor moving on by itself.
  const PagePicture* typed = nullptr;
  for (const PagePicture& p : page.pictures) {
    // The key comes at 3000 ms and the page closes at 4000 ms, so this bound is the moment of the
    // key. The loop keeps the last picture from then on.
    if (p.at >= page.closesAt - 1000) typed = &p;
  }
  ASSERT_NE(typed, nullptr) << "no picture after the key";
  EXPECT_EQ(typed->put.width, 9);
  EXPECT_EQ(typed->put.height, 16);
  ASSERT_GE(page.cursors.size(), 2u);
  EXPECT_EQ(page.cursors.back().lit.x, page.cursors[page.cursors.size() - 2].lit.x + 9)
      << "the cursor moved one cell on";
}

TEST_F(WebConsoleTest, WhatThePageKeepsWhileTypingIsTheFileTheSavingScreenThenOffers) {
  KeysAt(0, Down() + Down() + "\rzork\rann smith");
  // The first batch opens a form and fills in two fields; the two Escs leave it, and the space
  // four seconds later answers the saving screen.
  KeysAt(5000, "\x1b\x1b");
  KeysAt(9000, " ");
  const double escAt = ThePage().now + 5000;
  const double spaceAt = ThePage().now + 9000;
  EXPECT_EQ(Run(), 0);
  const FakePage& page = ThePage();

  const PageKeep* beforeLeaving = nullptr;
  for (const PageKeep& keep : page.keeps) {
    // Ends on the last keep before the Escs, so what is compared below was kept during typing and
    // not by the saving.
    if (keep.at < escAt) beforeLeaving = &keep;
  }
  ASSERT_NE(beforeLeaving, nullptr) << "nothing was kept while the form was being filled in";
  ASSERT_EQ(beforeLeaving->files.size(), 1u);
  EXPECT_EQ(beforeLeaving->files[0].name, "rip_app.qel");
  EXPECT_NE(beforeLeaving->files[0].bytes.find("zork\r\n"), std::string::npos);
  EXPECT_NE(beforeLeaving->files[0].bytes.find("ann smith\r\n"), std::string::npos);

  ASSERT_EQ(page.offers.size(), 1u) << "each written file is offered once";
  EXPECT_EQ(page.offers[0].file.name, "rip_app.qel");
  EXPECT_EQ(page.offers[0].file.bytes, beforeLeaving->files[0].bytes);
  EXPECT_LT(page.offers[0].at, spaceAt) << "offered while the saving screen waits for its key";
  EXPECT_EQ(page.endedWith, 0);
  EXPECT_EQ(folder_.Files().count("rip_app.qel"), 1u) << "the file is in the page's folder";
  EXPECT_TRUE(std::filesystem::is_empty(scratch_.path())) << "the page writes nothing to a disk";
}

TEST_F(WebConsoleTest, NothingIsKeptBeforeAFormIsOpenedAndNoFileIsOffered) {
  // The keys move through the menu without an Enter, so no form is opened, yet the page still gets
  // a keep, with an empty list.
  KeysAt(0, Down() + Down());
  EXPECT_EQ(Run(), std::nullopt);
  ASSERT_FALSE(ThePage().keeps.empty()) << "keys came, so the page was told what to keep";
  EXPECT_TRUE(ThePage().keeps.back().files.empty());
  EXPECT_TRUE(ThePage().offers.empty());
}

}  // namespace
}  // namespace web
