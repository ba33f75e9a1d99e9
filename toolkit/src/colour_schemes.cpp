#include "toolkit/window.h"

namespace toolkit {

// Byte order: interior, title, unused, edited field, shadow, top, bottom,
// left, right edge, then the TL, TR, BL, BR corners.

// Light grey panel, lit from the top left.
const ColourScheme PanelScheme = {0x7F, 0x70, 0x70, 0x0B, 0x08, 0x7F, 0x78,
                                  0x7F, 0x78, 0x7F, 0x78, 0x7F, 0x78};

// Black panel sunk into a light grey one: the TR and BL corners carry light
// grey in their other half-cell.
const ColourScheme DarkScheme = {0x0F, 0x70, 0x03, 0x0B, 0x08, 0x08, 0x0F,
                                 0x08, 0x0F, 0x08, 0x7F, 0x78, 0x0F};

}  // namespace toolkit
