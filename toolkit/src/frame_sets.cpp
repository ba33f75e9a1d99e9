#include "toolkit/window.h"

namespace toolkit {

// Code page 437: top, bottom, left, right, TL, TR, BL, BR.
const std::array<FrameSet, 5> FrameSets = {{
    {0xC4, 0xC4, 0xB3, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9},  // ─ ─ │ │ ┌ ┐ └ ┘
    {0xCD, 0xCD, 0xBA, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC},  // ═ ═ ║ ║ ╔ ╗ ╚ ╝
    {0xCD, 0xCD, 0xB3, 0xB3, 0xD5, 0xB8, 0xD4, 0xBE},  // ═ ═ │ │ ╒ ╕ ╘ ╛
    {0xCD, 0xC4, 0xB3, 0xB3, 0xD5, 0xB8, 0xC0, 0xD9},  // ═ ─ │ │ ╒ ╕ └ ┘
    // ▀ ▄ █ █ █ ▄ ▀ █: the half blocks in the TR and BL corners let the light
    // and the dark sides meet half a cell into them.
    {0xDF, 0xDC, 0xDB, 0xDB, 0xDB, 0xDC, 0xDF, 0xDB},
}};

const FrameSet& SingleFrame = FrameSets[0];
const FrameSet& DoubleFrame = FrameSets[1];
const FrameSet& DoubleSingleFrame = FrameSets[2];
const FrameSet& DoubleTopFrame = FrameSets[3];
const FrameSet& BlockFrame = FrameSets[4];

}  // namespace toolkit
