# Windows: the program folder and its NSIS installer (scripts/windows/build).
#
# `cmake --install` lays out a folder that runs as it is: topout.exe, the DLLs
# it loads (Qt, QtKeychain, libqrencode, the mingw runtime) and the Qt
# plugins beside it, the fonts' licences under doc\. CPack's NSIS generator
# puts that folder in Program Files with a Start-menu entry and an uninstaller.

if(NOT TOPOUT_BUILD_APP)
  return()
endif()

# A window program: no console opens beside it. Its icon and version come
# from a resource script.
set_target_properties(topout PROPERTIES WIN32_EXECUTABLE ON)
set(TOPOUT_ICO ${PROJECT_SOURCE_DIR}/assets/icons/desktop/topout.ico)
configure_file(${CMAKE_CURRENT_LIST_DIR}/topout.rc.in ${CMAKE_CURRENT_BINARY_DIR}/topout.rc @ONLY)
target_sources(topout PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/topout.rc)

install(TARGETS topout RUNTIME DESTINATION .)

# The libraries and plugins, taken from the imported targets that the build
# linked, so the folder holds exactly the builds it was linked against (a
# static one, such as QCoro's, is inside topout.exe already).
foreach(library Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::Sql Qt6::PrintSupport
                QCoro6::Core QCoro6::Network Qt6Keychain::Qt6Keychain)
  get_target_property(type ${library} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    install(FILES $<TARGET_FILE:${library}> DESTINATION .)
  endif()
endforeach()
foreach(plugin platforms=Qt6::QWindowsIntegrationPlugin
               styles=Qt6::QWindowsVistaStylePlugin
               tls=Qt6::QSchannelBackendPlugin
               sqldrivers=Qt6::QSQLiteDriverPlugin
               imageformats=Qt6::QJpegPlugin
               imageformats=Qt6::QGifPlugin
               imageformats=Qt6::QICOPlugin)
  string(REPLACE "=" ";" plugin ${plugin})
  list(GET plugin 0 folder)
  list(GET plugin 1 target)
  install(FILES $<TARGET_FILE:${target}> DESTINATION ${folder})
endforeach()

# libqrencode comes through pkg-config, so its DLL is looked up beside it.
find_file(TOPOUT_QRENCODE_DLL NAMES libqrencode.dll qrencode.dll
  HINTS ${QRENCODE_PREFIX}/bin ${QRENCODE_PREFIX}/lib NO_DEFAULT_PATH REQUIRED)
install(FILES ${TOPOUT_QRENCODE_DLL} DESTINATION .)

# The mingw runtime, from the compiler's own library folders.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
    OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${dll_path}" OR NOT EXISTS "${dll_path}")
    message(FATAL_ERROR "The compiler does not know where ${dll} is")
  endif()
  install(FILES ${dll_path} DESTINATION .)
endforeach()

install(FILES ${TOPOUT_FONT_LICENCES} DESTINATION doc/fonts)

# A stripped install (`cmake --install --strip`, and CPack's) strips the
# libraries and plugins too, not only topout.exe.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    file(GLOB_RECURSE _topout_dlls \"\${CMAKE_INSTALL_PREFIX}/*.dll\")
    foreach(_dll \${_topout_dlls})
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${_dll}\")
    endforeach()
  endif()
")

# The installer: topout-<version>-setup.exe, a 64-bit NSIS installer.
set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME Topout)
set(CPACK_PACKAGE_VENDOR Topout)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Climbing-gym competition administration")
set(CPACK_PACKAGE_FILE_NAME topout-${PROJECT_VERSION}-setup)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Topout)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Topout)
set(CPACK_STRIP_FILES ON)
set(CPACK_NSIS_PACKAGE_NAME Topout)
set(CPACK_NSIS_DISPLAY_NAME Topout)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
set(CPACK_NSIS_MUI_ICON ${TOPOUT_ICO})
set(CPACK_NSIS_MUI_UNIICON ${TOPOUT_ICO})
# The icon "Apps & features" shows beside the uninstall entry.
set(CPACK_NSIS_INSTALLED_ICON_NAME topout.exe)
# The Start-menu entry: "Topout", starting topout.exe in the install folder.
set(CPACK_PACKAGE_EXECUTABLES topout Topout)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
# NSIS makes a 32-bit installer unless told otherwise; the installer's own
# file properties carry the version.
set(CPACK_NSIS_DEFINES "
  Target amd64-unicode
  VIProductVersion ${PROJECT_VERSION}.0
  VIFileVersion ${PROJECT_VERSION}.0
  VIAddVersionKey /LANG=1033 ProductName Topout
  VIAddVersionKey /LANG=1033 CompanyName Topout
  VIAddVersionKey /LANG=1033 FileDescription 'Topout ${PROJECT_VERSION} setup'
  VIAddVersionKey /LANG=1033 ProductVersion ${PROJECT_VERSION}
  VIAddVersionKey /LANG=1033 FileVersion ${PROJECT_VERSION}
  VIAddVersionKey /LANG=1033 LegalCopyright 'Topout developers'")
include(CPack)
