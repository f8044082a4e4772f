# The version is written once, in project() of the top CMakeLists.txt. Every
# other place takes one of these forms of it:
#   PELLIMORAN_VERSION_TEXT     "1.00"     what the program says of itself
#                                          (application version, file and
#                                          bundle version strings)
#   PELLIMORAN_PACKAGE_VERSION  "1.0"      the release: the Debian package,
#                                          its changelog, the AppStream entry
#   PELLIMORAN_VERSION_COMMAS   "1,0,0,0"  the Windows resource's numbers
# The version window's "Ｖｅｒ．１．０" is a design text and stays as drawn.

if(PROJECT_VERSION_MINOR GREATER 99)
  message(FATAL_ERROR "The version text shows the minor version in two digits: "
                      "${PROJECT_VERSION_MINOR} does not fit")
endif()
if(PROJECT_VERSION_MINOR LESS 10)
  set(minor_digits "0${PROJECT_VERSION_MINOR}")
else()
  set(minor_digits "${PROJECT_VERSION_MINOR}")
endif()
set(PELLIMORAN_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${minor_digits}")
set(PELLIMORAN_PACKAGE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
set(PELLIMORAN_VERSION_COMMAS
    "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},${PROJECT_VERSION_TWEAK}")
unset(minor_digits)

# Headers made from the version go to ${PROJECT_BINARY_DIR}/generated, where
# they are included by their layer: "platform/app_info.h".
configure_file(${PROJECT_SOURCE_DIR}/platform/app_info.h.in
               ${PROJECT_BINARY_DIR}/generated/platform/app_info.h @ONLY)
