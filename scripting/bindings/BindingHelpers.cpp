#include "scripting/bindings/BindingHelpers.h"

#include <cstring>
#include <string>

#include "scripting/LuaHeaders.h"

namespace tessera {

const char* tolua_CCImage_getData(CCImage* image) {
    const unsigned char* data = image->getData();
    if (!data) return nullptr;
    // Every decoder and the text renderer store four bytes a pixel.
    const size_t size = static_cast<size_t>(image->getWidth()) * image->getHeight() * 4;
    const void* zero = std::memchr(data, 0, size);
    const size_t length = zero ? static_cast<size_t>(static_cast<const unsigned char*>(zero) - data) : size;
    static std::string text;
    text.assign(reinterpret_cast<const char*>(data), length);
    return text.c_str();
}

CCString* tolua_CCString_createWithData(const char* data, unsigned int length) {
    const size_t available = data ? std::strlen(data) : 0;
    const size_t taken = length < available ? length : available;
    return CCString::createWithData(reinterpret_cast<const unsigned char*>(data ? data : ""),
                                    static_cast<unsigned long>(taken));
}

}  // namespace tessera
