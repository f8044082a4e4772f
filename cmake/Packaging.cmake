# `make package`: a Debian package of the installed files, made by CPack.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pellimoran)
set(CPACK_PACKAGE_VERSION ${PELLIMORAN_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "The Pellimoran developers")
# The maintainer field and the signature of the changelog: a name and an
# address. Whoever builds the package for others gives their own with
# -DCPACK_DEBIAN_PACKAGE_MAINTAINER="Name <address>".
set(CPACK_DEBIAN_PACKAGE_MAINTAINER
    "The Pellimoran developers <pellimoran@users.noreply.github.com>"
    CACHE STRING "Maintainer of the Debian package, as \"Name <address>\"")
if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER MATCHES "^[^<>@]+ <[^<> ]+@[^<> ]+>$")
  message(FATAL_ERROR "CPACK_DEBIAN_PACKAGE_MAINTAINER is not \"Name <address>\": "
                      "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
endif()
set(CPACK_PACKAGE_CONTACT "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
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
# with their versions; the Qt platform plugins, the SQLite driver of the play
# history and the Japanese font are
# loaded at run time, so no linker sees them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, qt6-qpa-plugins, libqt6sql6-sqlite")
# Qt's own words in Japanese (its file dialog, the menu of a text); without
# them Qt speaks English and the game plays on.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")

# What only the package carries: the Debian changelog of this package version,
# signed by the maintainer, dated on the release and gzipped at build time, and
# lintian's overrides. Their install rules are left out of a plain
# `cmake --install`; CPack installs them as a component of their own after
# everything else.
include(${CMAKE_CURRENT_LIST_DIR}/DebianDate.cmake)
pellimoran_debian_date(PELLIMORAN_CHANGELOG_DATE ${PELLIMORAN_RELEASE_DATE})
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.Debian.in
               ${PROJECT_BINARY_DIR}/debian/changelog.Debian @ONLY)
include(${CMAKE_CURRENT_LIST_DIR}/Gzip.cmake)
pellimoran_gzip(pellimoran_debian_changelog ${PROJECT_BINARY_DIR}/debian/changelog.Debian changelog)
install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pellimoran
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME pellimoran
        COMPONENT debian EXCLUDE_FROM_ALL)
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/"
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")

include(CPack)
