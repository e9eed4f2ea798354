#include "engine/render/CCTextRasterizer.h"

#include "engine/render/CCFreeTypeTextRasterizer.h"

namespace tessera {

CCTextRasterizer::~CCTextRasterizer() = default;

CCTextRasterizer* ccDefaultTextRasterizer() {
    // Lives until exit so fonts opened once serve every later label.
    static CCFreeTypeTextRasterizer rasterizer;
    return &rasterizer;
}

}  // namespace tessera
