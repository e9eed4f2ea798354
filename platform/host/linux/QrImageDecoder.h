#pragma once

#include <string>

namespace tessera::host {

// Reads the image file at `path` (PNG, JPEG, TIFF or WebP) and decodes the first QR code in it. True with the
// code's text; false with the reason (not readable, not an image, no QR code) in `reason`.
bool decodeQrImageFile(const std::string& path, std::string* text, std::string* reason);

}  // namespace tessera::host
