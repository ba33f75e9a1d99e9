/*
 * Turns a snapshot's character and attribute bytes into the cells ncurses is to draw, with colours
 * in the form the chosen depth needs. ForPeer handles 256 and direct colour itself and hands
 * Palette16 to ForPalettePeer, which calls it back with Direct and then replaces the colours by
 * slot numbers.
 */
#include "peer_image.h"

#include "bytestream/colour_mapping.h"
#include "codepage/cp437_glyphs.h"

namespace bench {

PeerImage ForPeer(const screen::Snapshot& image, PeerColours colours);

namespace {

// The colour comes from the snapshot's own DAC, so the same attribute can give another colour in
// the next image.
int PeerColour(const screen::Snapshot& image, int pc, PeerColours colours) {
  bytestream::Rgb8 rgb = bytestream::ScaleDacColour(image.dac[screen::DacIndexOfColour(pc)]);
  if (colours == PeerColours::Palette256) return bytestream::NearestPalette256(rgb);
  return rgb.red << 16 | rgb.green << 8 | rgb.blue;
}

// The 16 indexed colours set to the PC colours, each PC colour drawn in the
// ANSI colour of its name, as palette mode does; blanks as in ForPeer.
PeerImage ForPalettePeer(const screen::Snapshot& image) {
  PeerImage out = ForPeer(image, PeerColours::Direct);
  for (int i = 0; i < 80 * 25; ++i) {
    std::uint8_t attr = image.video[i * 2 + 1];
    PeerCell& c = out.cells[i];
    c.foreground = bytestream::PcColourSlot(attr & 15);
    c.background = bytestream::PcColourSlot((attr >> 4) & 7);
    // Taken again because the colour was just overwritten; going left to right, the neighbour is
    // already settled.
    if (c.glyph == U' ' && i % 80 != 0) c.foreground = out.cells[i - 1].foreground;
  }
  for (int pc = 0; pc < 16; ++pc) {
    out.palette[bytestream::PcColourSlot(pc)] = PeerColour(image, pc, PeerColours::Direct);
  }
  return out;
}

}  // namespace

PeerImage ForPeer(const screen::Snapshot& image, PeerColours colours) {
  if (colours == PeerColours::Palette16) return ForPalettePeer(image);
  PeerImage out;
  for (int i = 0; i < 80 * 25; ++i) {
    std::uint8_t ch = image.video[i * 2];
    std::uint8_t attr = image.video[i * 2 + 1];
    PeerCell& c = out.cells[i];
    bool blank = codepage::Cp437IsBlank(ch);
    c.glyph = blank ? U' ' : codepage::Cp437CodePoint(ch);
    // An attribute of 0x9E gives foreground 14, background 1 and blink.
    c.foreground = PeerColour(image, attr & 15, colours);
    c.background = PeerColour(image, (attr >> 4) & 7, colours);
    c.blink = (attr & 0x80) != 0;
    if (blank && i % 80 != 0) {
      c.foreground = out.cells[i - 1].foreground;
      c.blink = out.cells[i - 1].blink;
    }
  }
  out.cursorColumn = image.cursor.column;
  out.cursorRow = image.cursor.row;
  std::uint16_t shape = image.cursor.shape;
  // Hidden when bit 0x2000 is set or the start line's number exceeds the end line's: 0x0607 shows,
  // 0x0706 does not.
  out.cursorHidden = (shape & 0x2000) != 0 || ((shape >> 8) & 0x1F) > (shape & 0x1F);
  return out;
}

}  // namespace bench
