# `make package`: a Debian package of the installed files, made by CPack.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pellimoran)
set(CPACK_PACKAGE_VERSION 1.0)
set(CPACK_PACKAGE_VENDOR "The Pellimoran developers")
set(CPACK_PACKAGE_CONTACT "The Pellimoran developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "timing game: stop a millisecond clock on the target time")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Pellimoran is a single-player timing game with a Japanese interface.\n"
    "Pick a target of one to five seconds, start a millisecond clock and stop\n"
    "it as close to the target as you can. A round has three tries; the best\n"
    "five round totals are kept.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps adds the libraries the program links (Qt, libstdc++, libc)
# with their versions; the Qt platform plugins and the Japanese font are
# loaded at run time, so no linker sees them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

include(CPack)
