# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers (the posix
# thread model, which std::thread and std::mutex need).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DVELDRA_WINDOWS_PREFIX=<folder with the Windows builds of the libraries> ...
# scripts/build-windows fills that folder and passes it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELDRA_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VELDRA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELDRA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VELDRA_MINGW_TRIPLET}-windres)

# Libraries and headers come from the MinGW sysroot and the dependency prefix,
# never from the host; programs (pkg-config, code generators) from the host.
set(VELDRA_WINDOWS_PREFIX "" CACHE STRING "Prefixes (a list) holding the Windows builds of the libraries")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELDRA_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${VELDRA_MINGW_TRIPLET} ${VELDRA_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the prefixes' .pc files only, never the host's.
set(_veldra_pc_dirs "")
foreach(_veldra_prefix IN LISTS VELDRA_WINDOWS_PREFIX)
  list(APPEND _veldra_pc_dirs "${_veldra_prefix}/lib/pkgconfig" "${_veldra_prefix}/share/pkgconfig")
endforeach()
if(NOT _veldra_pc_dirs)
  set(_veldra_pc_dirs "/nonexistent")
endif()
string(REPLACE ";" ":" _veldra_pc_dirs "${_veldra_pc_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${_veldra_pc_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Wine runs what the build makes for itself.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
