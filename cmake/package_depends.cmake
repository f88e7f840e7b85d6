# Read by cpack for each package it builds (CPACK_PROJECT_CONFIG_FILE, through the file the build
# generates with QUENVOX_PACKAGED_BINARIES and QUENVOX_SHLIBDEPS_DIR set). The Debian package
# depends on the libraries that the program and its modules link, as dpkg-shlibdeps names them.
# CPack's own scan (CPACK_DEBIAN_PACKAGE_SHLIBDEPS) would also give the package maintainer scripts
# that call ldconfig, for modules that are private to the program and not in the linker's path.
if(CPACK_GENERATOR STREQUAL "DEB")
  # dpkg-shlibdeps wants a debian/control in its working folder, even an empty one.
  file(MAKE_DIRECTORY ${QUENVOX_SHLIBDEPS_DIR}/debian)
  file(TOUCH ${QUENVOX_SHLIBDEPS_DIR}/debian/control)
  execute_process(COMMAND dpkg-shlibdeps -O ${QUENVOX_PACKAGED_BINARIES}
                  WORKING_DIRECTORY ${QUENVOX_SHLIBDEPS_DIR}
                  OUTPUT_VARIABLE substvars ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT substvars MATCHES "shlibs:Depends=([^\n]+)")
    message(FATAL_ERROR "dpkg-shlibdeps failed: ${errors}")
  endif()
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${CMAKE_MATCH_1}")
endif()
