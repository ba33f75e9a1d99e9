#include "web/web_console.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/form_file_images.h"
#include "app/form_file_io.h"
#include "app/program.h"
#include "fake_page.h"
#include "screen/key_codes.h"
#include "support/scratch_dir.h"
#include "vga/program_screens.h"
#include "vga/render_snapshot.h"

namespace web {
namespace {

constexpr double kFrameMs = 1000.0 / 70.086;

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
    ResetThePage();
    ASSERT_TRUE(scratch_.entered()) << "no scratch directory";
  }

  void KeysAt(double ms, std::string bytes) {
    ThePage().keys.push_back({ThePage().now + ms, std::move(bytes)});
  }

  // Runs the program until it ends or the page closes; the exit code, if
  // it ended.
  std::optional<int> Run() {
    auto backend = std::make_unique<WebBackend>(&MarkedForms, folder_);
    ThePage().backend = backend.get();
    screen::Console console(std::move(backend));
    screen::ConsoleBinding binding(console);
    const app::FormFileIo formFileIo{folder_};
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

TEST_F(WebConsoleTest, AFieldsCursorBlinksEveryEightFramesAndNothingElseChanges) {
  KeysAt(0, Down() + Down() + "\r");
  ThePage().closesAt = ThePage().now + 5000;  // the form has long dropped in
  EXPECT_EQ(Run(), std::nullopt);

  // The pictures of the last two seconds: the field waiting for a key.
  std::vector<const PagePicture*> waiting;
  for (const PagePicture& p : ThePage().pictures) {
    if (p.at > ThePage().closesAt - 2000) waiting.push_back(&p);
  }
  ASSERT_GE(waiting.size(), 10u);
  for (std::size_t i = 1; i < waiting.size(); ++i) {
    EXPECT_NEAR(waiting[i]->at - waiting[i - 1]->at, 8 * kFrameMs, 1.5) << "picture " << i;
    int differing = 0;
    for (std::size_t b = 0; b < waiting[i]->rgba.size(); b += 4) {
      if (waiting[i]->rgba[b] != waiting[i - 1]->rgba[b] ||
          waiting[i]->rgba[b + 1] != waiting[i - 1]->rgba[b + 1] ||
          waiting[i]->rgba[b + 2] != waiting[i - 1]->rgba[b + 2]) {
        ++differing;
      }
    }
    EXPECT_GT(differing, 0) << "the cursor went on or off";
    EXPECT_LE(differing, 9 * 16) << "only in the cursor's cell";
    if (i >= 2) {
      EXPECT_TRUE(waiting[i]->rgba == waiting[i - 2]->rgba) << "on, off, on";
    }
  }
}

TEST_F(WebConsoleTest, WhatThePageKeepsWhileTypingIsTheFileTheSavingScreenThenOffers) {
  KeysAt(0, Down() + Down() + "\rzork\rann smith");
  KeysAt(5000, "\x1b\x1b");
  KeysAt(9000, " ");
  const double escAt = ThePage().now + 5000;
  const double spaceAt = ThePage().now + 9000;
  EXPECT_EQ(Run(), 0);
  const FakePage& page = ThePage();

  const PageKeep* beforeLeaving = nullptr;
  for (const PageKeep& keep : page.keeps) {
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
  KeysAt(0, Down() + Down());
  EXPECT_EQ(Run(), std::nullopt);
  ASSERT_FALSE(ThePage().keeps.empty()) << "keys came, so the page was told what to keep";
  EXPECT_TRUE(ThePage().keeps.back().files.empty());
  EXPECT_TRUE(ThePage().offers.empty());
}

}  // namespace
}  // namespace web
