# CMake toolchain file for Windows x86-64 programs built on Debian with
# mingw-w64 (posix threads, as std::thread and Qt need) and run under Wine
# where the build has to run what it built.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TOPOUT_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TOPOUT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOPOUT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TOPOUT_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${TOPOUT_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${TOPOUT_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# The toolchain prefix (scripts/windows/common.sh), also seen by try_compile.
if(NOT TOPOUT_WINDOWS_PREFIX AND DEFINED ENV{TOPOUT_WINDOWS_PREFIX})
  set(TOPOUT_WINDOWS_PREFIX $ENV{TOPOUT_WINDOWS_PREFIX})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TOPOUT_WINDOWS_PREFIX)

# Libraries and headers come from the mingw sysroot and the toolchain prefix
# only; programs (moc, rcc, python) come from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TOPOUT_MINGW_TRIPLE} ${TOPOUT_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
