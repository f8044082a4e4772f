cmake_minimum_required(VERSION 3.25)
# cmake -P: builds the Debian package from the build tree with cpack, in
# WORK_DIR, unpacks it there and checks its files and control fields.
# Takes BUILD_DIR, WORK_DIR, SOURCE_DIR, APP_ID, CPACK.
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
run(dpkg-deb -f ${deb} Maintainer Description)
if(NOT RUN_OUTPUT MATCHES "Maintainer: [^\n]+\nDescription: [^\n]+\n [^\n]+")
  message(FATAL_ERROR "no maintainer or no long description:\n${RUN_OUTPUT}")
endif()

# The libraries it links come with a lower version bound; what Qt loads at run
# time (platform plugins, the Japanese font) is named as is.
run(dpkg-deb -f ${deb} Depends)
string(STRIP "${RUN_OUTPUT}" depends)
string(REPLACE ", " ";" depends "${depends}")
foreach(versioned libqt6core6 libqt6gui6 libqt6widgets6 libc6 libstdc++6)
  string(REPLACE "+" "\\+" pattern ${versioned})
  if(NOT depends MATCHES "(^|;)${pattern} \\(>= [0-9][^)]*\\)(;|$)")
    message(FATAL_ERROR "Depends lacks a versioned ${versioned}: ${depends}")
  endif()
endforeach()
foreach(plain fonts-ipafont-gothic qt6-qpa-plugins)
  if(NOT plain IN_LIST depends)
    message(FATAL_ERROR "Depends lacks ${plain}: ${depends}")
  endif()
endforeach()

set(root ${WORK_DIR}/root)
run(dpkg-deb -x ${deb} ${root})
installed_files(files ${APP_ID})
list(TRANSFORM files PREPEND usr/)
expect_files(${root} "${files}")
run(test -x ${root}/usr/bin/pellimoran)
expect_same_file(${root}/usr/share/applications/${APP_ID}.desktop
                 ${SOURCE_DIR}/assets/${APP_ID}.desktop)
expect_same_file(${root}/usr/share/metainfo/${APP_ID}.metainfo.xml
                 ${SOURCE_DIR}/assets/${APP_ID}.metainfo.xml)
expect_same_file(${root}/usr/share/icons/hicolor/32x32/apps/${APP_ID}.png
                 ${SOURCE_DIR}/assets/icon.png)
