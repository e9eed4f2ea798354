#pragma once

namespace tessera {

// The texture pixels one text may take: a label's one texture, or the textures of all the characters of a
// rich text together. A text is laid out to be read in the window, so it gets the pixels of 16 windows (a
// long scrolled history: each character's texture is about the room it takes on the screen), at least a
// 2048-pixel square so a small window still shows long texts, and at most what one texture can be: the area
// of the largest texture the GL driver takes (GL_MAX_TEXTURE_SIZE, 4096 before the driver's facts are
// gathered) and the largest picture the engine makes (kImageMaxPixels). The window and the content scale come
// from scripts; whatever they are, the budget stays within those bounds. Main thread only.
unsigned long long ccTextPixelBudget();

// True when textures of `pixels` in all, none wider than `widest` nor taller than `tallest` pixels, are
// within the budget and the driver's largest side; otherwise logs one line naming `what`. Callers measure the
// text and ask before anything is rasterised, and keep what they show when refused.
bool ccTextFitsBudget(const char* what, unsigned long long pixels, unsigned long long widest,
                      unsigned long long tallest);

}  // namespace tessera
