cmake_minimum_required(VERSION 3.25)
# cmake -P: builds the Debian package from the build tree with cpack, in
# WORK_DIR, has lintian check it, unpacks it there and checks its files and
# control fields.
# Takes BUILD_DIR, WORK_DIR, SOURCE_DIR, APP_ID, CPACK, LINTIAN.
include(${CMAKE_CURRENT_LIST_DIR}/../install/checks.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
run(${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}/out)
run(dpkg --print-architecture)
string(STRIP "${RUN_OUTPUT}" arch)
set(deb ${WORK_DIR}/out/pellimoran_1.0-1_${arch}.deb)
file(GLOB debs ${WORK_DIR}/out/*.deb)
if(NOT debs STREQUAL deb)
  message(FATAL_ERROR "packages made: ${debs}, expected ${deb}")
endif()

# Control fields: name => value.
foreach(field_value "Package=pellimoran" "Version=1.0-1" "Architecture=${arch}" "Section=games")
  string(REPLACE "=" ";" pair ${field_value})
  list(GET pair 0 field)
  list(GET pair 1 want)
  run(dpkg-deb -f ${deb} ${field})
  string(STRIP "${RUN_OUTPUT}" got)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${field}: \"${got}\", expected \"${want}\"")
  endif()
endforeach()
# A maintainer with a contact address, a synopsis and a long description.
run(dpkg-deb -f ${deb} Maintainer Description)
if(NOT RUN_OUTPUT MATCHES "Maintainer: [^<>\n]+ <[^<> \n]+@[^<> \n]+>\nDescription: [^\n]+\n [^\n]+")
  message(FATAL_ERROR "no maintainer address or no long description:\n${RUN_OUTPUT}")
endif()

# Debian's own checker: no error and no warning. The informational tags that
# stay are listed, with their reasons, in docs/packaging.md.
if(NOT LINTIAN)
  message(FATAL_ERROR "lintian is missing: run scripts/install-deps.sh")
endif()
execute_process(COMMAND ${LINTIAN} --display-info --show-overrides --no-tag-display-limit ${deb}
                RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE errors)
message(STATUS "lintian:\n${report}")
if(report MATCHES "(^|\n)[EW]: " OR NOT status EQUAL 0)
  message(FATAL_ERROR "lintian (${status}) finds errors or warnings:\n${report}\n${errors}")
endif()

# The libraries it links come with a lower version bound; what Qt loads at run
# time (platform plugins, the Japanese font) is named as is. Debian 13 renamed
# the libraries whose interface holds a time_t (libqt6core6t64): either name.
run(dpkg-deb -f ${deb} Depends)
string(STRIP "${RUN_OUTPUT}" depends)
string(REPLACE ", " ";" depends "${depends}")
foreach(versioned libqt6core6 libqt6gui6 libqt6widgets6 libc6 libstdc++6)
  string(REPLACE "+" "\\+" pattern ${versioned})
  if(NOT depends MATCHES "(^|;)${pattern}(t64)? \\(>= [0-9][^)]*\\)(;|$)")
    message(FATAL_ERROR "Depends lacks a versioned ${versioned}: ${depends}")
  endif()
endforeach()
foreach(plain fonts-ipafont-gothic qt6-qpa-plugins libqt6sql6-sqlite)
  if(NOT plain IN_LIST depends)
    message(FATAL_ERROR "Depends lacks ${plain}: ${depends}")
  endif()
endforeach()
# Qt's Japanese words are recommended: the game starts without them.
run(dpkg-deb -f ${deb} Recommends)
string(STRIP "${RUN_OUTPUT}" recommends)
string(REPLACE ", " ";" recommends "${recommends}")
if(NOT "qt6-translations-l10n" IN_LIST recommends)
  message(FATAL_ERROR "Recommends lacks qt6-translations-l10n: ${recommends}")
endif()

# The files of an install under /usr with the program in /usr/games, as
# Debian's policy has games, and what only the package has: the Debian
# changelog beside the copyright, and lintian's overrides.
set(root ${WORK_DIR}/root)
run(dpkg-deb -x ${deb} ${root})
installed_files(files ${APP_ID} games)
list(APPEND files share/doc/pellimoran/changelog.Debian.gz share/lintian/overrides/pellimoran)
list(TRANSFORM files PREPEND usr/)
expect_files(${root} "${files}")
run(test -x ${root}/usr/games/pellimoran)

# The desktop entry as written, but for its Exec line, which names the program.
file(READ ${SOURCE_DIR}/assets/${APP_ID}.desktop entry)
string(REPLACE "\nExec=pellimoran\n" "\nExec=/usr/games/pellimoran\n" entry "${entry}")
file(READ ${root}/usr/share/applications/${APP_ID}.desktop packaged_entry)
if(NOT packaged_entry STREQUAL entry)
  message(FATAL_ERROR "the packaged desktop entry:\n${packaged_entry}\nexpected:\n${entry}")
endif()
expect_same_file(${root}/usr/share/metainfo/${APP_ID}.metainfo.xml
                 ${BUILD_DIR}/assets/${APP_ID}.metainfo.xml)
expect_same_file(${root}/usr/share/icons/hicolor/32x32/apps/${APP_ID}.png
                 ${SOURCE_DIR}/assets/icon.png)

# The changelog names this package version, in the form dpkg reads.
run(dpkg-parsechangelog -l ${root}/usr/share/doc/pellimoran/changelog.Debian.gz -S Version)
string(STRIP "${RUN_OUTPUT}" changelog_version)
if(NOT changelog_version STREQUAL "1.0-1")
  message(FATAL_ERROR "changelog.Debian.gz names version \"${changelog_version}\", expected \"1.0-1\"")
endif()
