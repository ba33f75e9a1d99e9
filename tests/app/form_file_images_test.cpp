/*
 * Compares the form images kept in memory with the files WriteFormFile makes from the same values,
 * byte for byte, and checks that only marked forms get one.
 */
#include "app/form_file_images.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/form_catalogue.h"
#include "app/form_file_io.h"
#include "app/form_file_writer.h"
#include "form_file_fixture.h"

namespace app {
namespace {

using FormFileImagesTest = ScratchDirectoryTest;

TEST_F(FormFileImagesTest, EachMarkedFormIsTheFileTheSavingCodeWritesAndNoFileIsTouched) {
  FormValue(3, 1) = PString("zeb");
  FormValue(3, 2) = PString("Zebulon Quist");
  FormValue(6, 19) = PString("node 2");
  FormValue(1, 1) = PString("not marked");
  // Marked as 6, then 3, yet the images come as 3, then 6: the form number sets the order, not the
  // marking.
  Mark(6);
  Mark(3);

  // Taken before WriteFormFile runs below, so the empty listing speaks for this call alone.
  std::vector<FormFileImage> images = MarkedFormFileImages();
  EXPECT_TRUE(Listing().empty()) << "keeping the forms writes no file";

  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].name, "rip_app.qel");
  EXPECT_EQ(images[1].name, "bbs_app.qel");
  ASSERT_EQ(WriteFormFile(3, systemIo), 0);
  ASSERT_EQ(WriteFormFile(6, systemIo), 0);
  EXPECT_EQ(images[0].bytes, Contents("rip_app.qel"));
  EXPECT_EQ(images[1].bytes, Contents("bbs_app.qel"));
  EXPECT_NE(images[0].bytes.find("Zebulon Quist\r\n"), std::string::npos);
}

TEST_F(FormFileImagesTest, NoMarkedFormGivesNoImage) {
  FormValue(2, 1) = PString("typed, never marked");
  EXPECT_TRUE(MarkedFormFileImages().empty());
}

}  // namespace
}  // namespace app
