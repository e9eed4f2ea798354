# Imported targets for the Debian packages the libraries link against.
# Each subsystem adds what it needs here, so the link lines stay short.
pkg_check_modules(UTHASH_DUMMY QUIET uthash)  # uthash ships no .pc; its header sits in /usr/include
find_path(UTHASH_INCLUDE_DIR uthash.h REQUIRED)

# Images and text (engine/render): decoders, encoders, FreeType + fontconfig in place of the platform's text drawing.
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(TIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
find_package(ZLIB REQUIRED)
