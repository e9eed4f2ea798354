#pragma once

namespace tessera {

// The presets' default texture as PNG bytes, carried inside the program.
extern const unsigned char kParticleTexturePng[];
extern const unsigned int kParticleTexturePngLength;

}  // namespace tessera
