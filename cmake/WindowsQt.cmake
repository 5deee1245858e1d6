# Qt for the Windows cross build: the prefix that scripts/windows-qt builds
# once from Debian's qt6-base source and keeps in a per-user cache. The
# native Qt of the same version provides the host tools (moc, uic, rcc).
#
#   -DSPLICORA_WINDOWS_QT=<prefix>   another prefix than the script's cache
#
# Also finds the MinGW-w64 runtime DLLs that Qt's DLLs and our window link
# against; they move with GCC's version, so the compiler names them.
if(NOT SPLICORA_WINDOWS_QT)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/windows-qt --path
    OUTPUT_VARIABLE _splicora_qt OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _splicora_qt_status)
  if(NOT _splicora_qt_status EQUAL 0)
    message(FATAL_ERROR "scripts/windows-qt --path failed: is the native Qt installed (scripts/setup)?")
  endif()
  set(SPLICORA_WINDOWS_QT "${_splicora_qt}" CACHE PATH "Qt for Windows (built by scripts/windows-qt)")
endif()
if(NOT EXISTS "${SPLICORA_WINDOWS_QT}/lib/cmake/Qt6/Qt6Config.cmake")
  message(FATAL_ERROR
    "Qt for Windows is not in ${SPLICORA_WINDOWS_QT}: run scripts/windows-qt once (about an hour on "
    "2 cores), or configure with -DSPLICORA_BUILD_GUI=OFF to build the command line only")
endif()

# Headers, libraries and packages come from the MinGW sysroot and this prefix.
list(APPEND CMAKE_FIND_ROOT_PATH "${SPLICORA_WINDOWS_QT}")
list(APPEND CMAKE_PREFIX_PATH "${SPLICORA_WINDOWS_QT}")
set(QT_HOST_PATH /usr CACHE PATH "Native Qt with the host tools")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "The native Qt's CMake packages")

set(SPLICORA_MINGW_RUNTIME_DLLS "")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE _dll OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${_dll}" OR NOT EXISTS "${_dll}")
    # libwinpthread lives with the sysroot's libraries, not with GCC's.
    find_file(_dll_${dll} ${dll} PATHS /usr/${SPLICORA_MINGW_TRIPLE}/lib /usr/${SPLICORA_MINGW_TRIPLE}/bin
              NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    set(_dll "${_dll_${dll}}")
  endif()
  if(NOT EXISTS "${_dll}")
    message(FATAL_ERROR "MinGW-w64 runtime ${dll} not found (compiler ${CMAKE_CXX_COMPILER})")
  endif()
  list(APPEND SPLICORA_MINGW_RUNTIME_DLLS "${_dll}")
endforeach()
set(SPLICORA_MINGW_RUNTIME_DLLS "${SPLICORA_MINGW_RUNTIME_DLLS}" CACHE INTERNAL "")

# Wine finds the DLLs of Qt and of the runtime through WINEPATH, and Qt its
# plugins next to its own DLLs: the test programs run from the build tree.
set(_wine_path "")
foreach(dir "${SPLICORA_WINDOWS_QT}/bin" ${SPLICORA_MINGW_RUNTIME_DLLS})
  if(NOT IS_DIRECTORY "${dir}")
    get_filename_component(dir "${dir}" DIRECTORY)
  endif()
  list(APPEND _wine_path "Z:${dir}")
endforeach()
list(REMOVE_DUPLICATES _wine_path)
string(REPLACE ";" "\\;" SPLICORA_WINE_PATH "${_wine_path}")
set(SPLICORA_WINE_PATH "${SPLICORA_WINE_PATH}" CACHE INTERNAL "WINEPATH for test programs that link Qt")
message(STATUS "Qt for Windows: ${SPLICORA_WINDOWS_QT}")
