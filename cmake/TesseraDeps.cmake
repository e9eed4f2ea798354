# Imported targets for the Debian packages the libraries link against.
# Each subsystem adds what it needs here, so the link lines stay short.
pkg_check_modules(UTHASH_DUMMY QUIET uthash)  # uthash ships no .pc; its header sits in /usr/include
find_path(UTHASH_INCLUDE_DIR uthash.h REQUIRED)
