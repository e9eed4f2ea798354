#pragma once

#include "engine/base/CCGeometry.h"

namespace tessera {

// Readers of the point, size and rect texts of property lists: "{a,b}" and "{{x,y},{w,h}}". Numbers are read
// with atof; a malformed text gives zero values.
CCPoint CCPointFromText(const char* text);
CCSize CCSizeFromText(const char* text);
CCRect CCRectFromText(const char* text);

}  // namespace tessera
