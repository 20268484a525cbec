# Cross-compiling for 64-bit Windows with MinGW-w64 (POSIX threads: the
# win32-thread variant has no std::mutex).
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DVUZURA_WIN_QT=<Qt for Windows prefix> -DVUZURA_WIN_PUGIXML=<prefix>
#
# Qt's code generators (moc, uic, rcc) are the host's: QT_HOST_PATH=/usr.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${_triple})
if(VUZURA_WIN_QT)
    list(APPEND CMAKE_FIND_ROOT_PATH ${VUZURA_WIN_QT})
    list(APPEND CMAKE_PREFIX_PATH ${VUZURA_WIN_QT})
endif()
if(VUZURA_WIN_PUGIXML)
    list(APPEND CMAKE_FIND_ROOT_PATH ${VUZURA_WIN_PUGIXML})
    list(APPEND CMAKE_PREFIX_PATH ${VUZURA_WIN_PUGIXML})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT QT_HOST_PATH)
    set(QT_HOST_PATH /usr CACHE PATH "Host Qt for the code generators")
endif()
# Debian keeps its Qt's CMake packages under the multiarch folder.
if(NOT QT_HOST_PATH_CMAKE_DIR AND EXISTS /usr/lib/x86_64-linux-gnu/cmake/Qt6HostInfo)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Host Qt's CMake packages")
endif()
