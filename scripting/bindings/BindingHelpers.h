#pragma once

// Operations of the main package that are no single engine call: the bindings call these where the
// package declares them tolua_outside.
#include "engine/base/CCString.h"
#include "engine/render/CCImage.h"

struct lua_State;

namespace tessera {

// The image's pixel bytes up to the first zero byte, never past the end of the pixel buffer; null when the
// image has no data. The text stays valid until the next call.
const char* tolua_CCImage_getData(CCImage* image);

// CCString::createWithData with the text's bytes, zero bytes included; a length beyond the text is cut to the
// text's length. The text is the Lua string at index 2 (after the class table).
CCString* tolua_CCString_createWithData(lua_State* L, const char* data, unsigned int length);

}  // namespace tessera
