# Installation as C and C++ users expect: the tool, the shared library with a versioned SONAME,
# velkorn.h, a pkg-config file and a CMake package (find_package(Velkorn), target
# Velkorn::velkorn); cpack -G DEB makes a Debian package of the same tree, and in the Windows
# cross-build cpack a zip with the import libraries.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set_target_properties(velkorn PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
                      EXPORT_NAME velkorn)
set_target_properties(velkorn_cli PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")

install(TARGETS velkorn EXPORT VelkornTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS velkorn_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/include/velkorn.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# A Windows host links Velkorn.lib (Microsoft's linker) or Velkorn.dll.a (mingw), or loads the DLL
# by name; the module definition lists the exports.
if(WIN32)
  install(FILES ${CMAKE_BINARY_DIR}/Velkorn.lib ${VELKORN_GENERATED_DIR}/velkorn.def
          DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()

# The pkg-config file finds the prefix from its own place, so the tree can be installed anywhere.
file(RELATIVE_PATH VELKORN_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${CMAKE_SOURCE_DIR}/cmake/velkorn.pc.in ${CMAKE_BINARY_DIR}/velkorn.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/velkorn.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

set(VELKORN_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Velkorn)
install(EXPORT VelkornTargets NAMESPACE Velkorn:: DESTINATION ${VELKORN_CMAKE_DIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/VelkornConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/VelkornConfig.cmake INSTALL_DESTINATION ${VELKORN_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/VelkornConfigVersion.cmake VERSION ${PROJECT_VERSION}
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/VelkornConfig.cmake ${CMAKE_BINARY_DIR}/VelkornConfigVersion.cmake
        DESTINATION ${VELKORN_CMAKE_DIR})

set(CPACK_PACKAGE_NAME velkorn)
set(CPACK_PACKAGE_VENDOR "Velkorn")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Fault analysis of COMTRADE power-system disturbance recordings")
set(CPACK_PACKAGE_CONTACT "Velkorn maintainers <velkorn@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
# The Windows package (cpack in the cross-build): a zip of the installed tree, the DLL and the tool
# stripped of their debugging information.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_SYSTEM_NAME win64)
  else()
    set(CPACK_SYSTEM_NAME win32)
  endif()
  set(CPACK_STRIP_FILES ON)
endif()
include(CPack)
