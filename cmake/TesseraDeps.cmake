# Imported targets for the Debian packages the libraries link against.
# Each subsystem adds what it needs here, so the link lines stay short.

# A library opened on first use (engine/base/RuntimeLibrary.h) instead of linked: an INTERFACE target with only
# its headers and compile flags, from the variables of pkg_check_modules(<prefix> ...).
function(tessera_runtime_library_headers target prefix)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${${prefix}_INCLUDE_DIRS})
  target_compile_options(${target} INTERFACE ${${prefix}_CFLAGS_OTHER})
endfunction()

pkg_check_modules(UTHASH_DUMMY QUIET uthash)  # uthash ships no .pc; its header sits in /usr/include
find_path(UTHASH_INCLUDE_DIR uthash.h REQUIRED)
# OpenGL ES 2.0 and EGL from Mesa (libgles-dev, libegl-dev; drivers libegl-mesa0, libgl1-mesa-dri).
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
# The window back-end of the device stand-ins (libsdl2-dev). Its headers only: the library is opened at run time
# (platform/host/window/SdlLibrary), so runs without a window never load it and the libraries it needs.
pkg_check_modules(SDL2 REQUIRED sdl2)
tessera_runtime_library_headers(tessera_sdl2_headers SDL2)

# Lua 5.1 as C++ (a Lua error unwinds C++ destructors), and tolua++ and the Lua modules linked against it.
# The modules' own pkg-config files name the C build of Lua, so they are found by library name instead:
# two Lua builds in one process would be two different interpreters.
# TESSERA_LUAJIT builds against Debian's LuaJIT instead (libluajit-5.1-dev: the Lua 5.1 API, and on x86-64 its
# errors unwind C++ frames too), to measure it; the modules and tolua++ take whichever interpreter the program
# links, as they link none of their own.
option(TESSERA_LUAJIT "Build against LuaJIT (libluajit-5.1-dev) instead of Lua 5.1 built as C++" OFF)
if(TESSERA_LUAJIT)
  pkg_check_modules(LUA51CXX REQUIRED IMPORTED_TARGET luajit)
else()
  pkg_check_modules(LUA51CXX REQUIRED IMPORTED_TARGET lua5.1-c++)
  # The interpreter is linked in statically: every call a binding makes into the Lua API is then a direct call
  # instead of a jump through the procedure linkage table, which a method call from a script pays some twenty
  # times. The Lua modules (socket, lfs, ...) link no interpreter of their own and bind to the program's, so the
  # program exports the API.
  find_library(LUA51CXX_STATIC_LIBRARY NAMES liblua5.1-c++.a REQUIRED)
  set_target_properties(PkgConfig::LUA51CXX PROPERTIES
    INTERFACE_LINK_LIBRARIES "${LUA51CXX_STATIC_LIBRARY};m;${CMAKE_DL_LIBS}"
    INTERFACE_LINK_OPTIONS "LINKER:--export-dynamic-symbol=lua_*,--export-dynamic-symbol=luaL_*,--export-dynamic-symbol=luaopen_*")
endif()
find_path(TOLUAPP_INCLUDE_DIR tolua++.h REQUIRED)
find_library(TOLUAPP_LIBRARY NAMES libtolua++5.1.a tolua++5.1 REQUIRED)
# The Lua modules are opened at run time (scripting/LuaModules.cpp); looked for here so that a missing package
# stops the configure step instead of the first script that needs it.
foreach(module socket mime filesystem iconv bitop)
  find_library(LUA51_${module}_LIBRARY NAMES lua5.1-${module} REQUIRED)
endforeach()
# Compression, zip archives, XML and property lists.
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(TINYXML2 REQUIRED IMPORTED_TARGET tinyxml2)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)

# Images and text (engine/render): decoders, encoders, FreeType + fontconfig in place of the platform's text drawing.
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(TIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

# HTTP for the web view's pages (platform/host) and the messenger SDK's error reports (share/): libcurl's
# multi interface, opened with dlopen on the first request (platform/host/linux/CurlLibrary), so nothing links it:
# curl and its ~25 libraries would otherwise be loaded and bound at every start. Its headers only.
pkg_check_modules(LIBCURL REQUIRED libcurl)
tessera_runtime_library_headers(tessera_curl_headers LIBCURL)
# Device services (platform/services): ICU regular expressions for the chat filter, libuuid for the device
# identifier, nlohmann-json (header only) for notification bodies, the stand-ins' files and the feedback
# service's answers. ICU is opened when the first pattern is compiled (platform/services/CChatFilter.cpp):
# only its headers are used here.
pkg_check_modules(ICU REQUIRED icu-i18n icu-uc)
tessera_runtime_library_headers(tessera_icu_headers ICU)
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)
find_package(nlohmann_json 3 REQUIRED)
# The QR scanner's stand-in (platform/host): zxing's reader, with its UTF-8 text interface. Its pkg-config file
# puts /usr/include/ZXing on the include path, where headers such as Error.h and Point.h would shadow others,
# so the library is found by name and its headers included through that folder.
find_library(ZXING_LIBRARY NAMES ZXing REQUIRED)
find_path(ZXING_INCLUDE_DIR ZXing/ReadBarcode.h REQUIRED)
add_library(tessera_zxing INTERFACE)
target_link_libraries(tessera_zxing INTERFACE "${ZXING_LIBRARY}")
target_compile_definitions(tessera_zxing INTERFACE ZX_USE_UTF8)
