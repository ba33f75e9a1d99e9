#pragma once

// Rows 1-14 of the screen: the title picture and the three form pictures,
// brought in one row per vertical retrace.

#include <array>
#include <cstdint>

namespace app {

inline constexpr int kPictureRows = 14;
inline constexpr int kPictureBytes = kPictureRows * 160;  // 2240
using Picture = std::array<std::uint8_t, kPictureBytes>;

// 0 TitlePicture, 1 ArtistPicture, 2 BoardPicture, 3 SitePicture.
extern const std::array<Picture, 4> PictureTable;

// The title picture rises from below.
void ShowTitlePicture();
// A form picture (0 artist, 1 board, 2 site) drops from above.
void ShowFormPicture(std::uint8_t number);

}  // namespace app
