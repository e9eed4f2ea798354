#include "scripting/bindings/BindingHelpers.h"

#include <cstring>
#include <string>

#include "scripting/LuaHeaders.h"

namespace tessera {

const char* tolua_CCImage_getData(CCImage* image) {
    const unsigned char* data = image->getData();
    if (!data)
        return nullptr;
    // Every decoder and the text renderer store four bytes a pixel.
    const size_t size = static_cast<size_t>(image->getWidth()) * image->getHeight() * 4;
    const void* zero = std::memchr(data, 0, size);
    const size_t length = zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - data) : size;
    static std::string text;
    text.assign(reinterpret_cast<const char*>(data), length);
    return text.c_str();
}

CCString* tolua_CCString_createWithData(lua_State* L, const char* data, unsigned int length) {
    size_t available = 0;
    if (data) {
        // A Lua string may hold zero bytes, so its own length bounds the copy, not strlen.
        size_t luaLength = 0;
        const char* text = lua_type(L, 2) == LUA_TSTRING ? lua_tolstring(L, 2, &luaLength) : nullptr;
        available = text == data ? luaLength : std::strlen(data);
    }
    const size_t taken = length < available ? length : available;
    return CCString::createWithData(reinterpret_cast<const unsigned char*>(data ? data : ""),
                                    static_cast<unsigned long>(taken));
}

}  // namespace tessera
