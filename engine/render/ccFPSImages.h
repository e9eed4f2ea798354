#pragma once

namespace tessera {

// The statistics labels' character map: a 256 x 32 8-bit RGBA PNG whose 12 x 32 cells, from the left, hold
// '.', '/' and the digits 0 to 9 (white 5 x 7 glyphs drawn at twice their size on transparent black).
extern const unsigned char cc_fps_images_png[];
extern const unsigned int cc_fps_images_len;

}  // namespace tessera
