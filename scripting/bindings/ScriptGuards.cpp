#include "scripting/bindings/ScriptGuards.h"

#include "engine/render/CCTexture2D.h"

namespace tessera {

void textureReleaseDataFromScript(CCTexture2D* texture, lua_State* L, void* data) {
    if (data) luaL_error(L, "releaseData: a script cannot free memory; only nil is accepted");
    texture->releaseData(nullptr);
}

}  // namespace tessera
