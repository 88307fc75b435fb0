# Cross-compiles the GUI-free core and its tests for 64-bit Windows with Debian's MinGW-w64 (the
# posix thread model), statically linked so the programs run under Wine without runtime DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# GCC 12 reports -Wrestrict at -O3 inside libstdc++'s own char_traits (std::string insert and
# concatenation), about overlaps at offsets no string can have: a false positive of the compiler
# (GCC bugs 105329 and 105651), not of our code. Given before -Wall, it stays off while every other
# warning stays an error.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")
