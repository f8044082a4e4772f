cmake_minimum_required(VERSION 3.25)
# cmake -P: installs the build into PREFIX and checks what arrives there.
# Takes BUILD_DIR, PREFIX, BINDIR, SOURCE_DIR, APP_ID, DESKTOP_FILE_VALIDATE, APPSTREAMCLI.
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)

file(REMOVE_RECURSE ${PREFIX})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})

installed_files(expected ${APP_ID} ${BINDIR})
expect_files(${PREFIX} "${expected}")
run(test -x ${PREFIX}/${BINDIR}/pellimoran)
expect_same_file(${PREFIX}/share/icons/hicolor/32x32/apps/${APP_ID}.png ${SOURCE_DIR}/assets/icon.png)
expect_same_file(${PREFIX}/share/doc/pellimoran/copyright ${SOURCE_DIR}/LICENSE)

set(desktop ${PREFIX}/share/applications/${APP_ID}.desktop)
if(NOT DESKTOP_FILE_VALIDATE)
  message(FATAL_ERROR "desktop-file-validate is missing: run scripts/install-deps.sh")
endif()
run(${DESKTOP_FILE_VALIDATE} ${desktop})
if(NOT RUN_OUTPUT STREQUAL "") # hints and warnings too
  message(FATAL_ERROR "desktop-file-validate:\n${RUN_OUTPUT}")
endif()
# Exec names the program where this install put it.
expect_texts(${desktop} "\nName=Pellimoran\n" "\nName[ja]=" "\nComment=" "\nComment[ja]="
             "\nExec=${PREFIX}/${BINDIR}/pellimoran\n" "\nIcon=${APP_ID}\n" "\nCategories=Game;"
             "\nStartupWMClass=Pellimoran\n") # the X11 WM_CLASS class that Qt sets

set(metainfo ${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml)
if(NOT APPSTREAMCLI)
  message(FATAL_ERROR "appstreamcli is missing: run scripts/install-deps.sh")
endif()
run(${APPSTREAMCLI} --version)
string(REGEX MATCH "[0-9]+\\.[0-9.]+" appstream_version "${RUN_OUTPUT}")
run(${APPSTREAMCLI} validate --no-net ${metainfo})
# The developer's id is AppStream 1.0's; an older appstreamcli (0.16 on
# Debian 12) does not know the tag and says so as a note, and nothing else.
if(appstream_version VERSION_LESS 1.0)
  string(REGEX REPLACE "(^|\n)I: [^\n]*: unknown-tag developer" "" RUN_OUTPUT "${RUN_OUTPUT}")
endif()
if(RUN_OUTPUT MATCHES "(^|\n)[EWI]: ")
  message(FATAL_ERROR "appstreamcli validate:\n${RUN_OUTPUT}")
endif()
expect_texts(${metainfo}
  "<id>${APP_ID}</id>"
  "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>"
  "<summary xml:lang=\"ja\">"
  "<p xml:lang=\"ja\">"
  "<release version=\"1.0\" date=\"2026-12-13\">"
  "<content_rating type=\"oars-1.1\""
  "<project_license>MIT</project_license>"
  "<developer id=\"io.github.pellimoran\">"
  "<url type=\"homepage\">https://github.com/pellimoran/pellimoran</url>")

# The manual page: section 6, the version in its footer, English with the
# Japanese texts the player meets.
expect_manual_page(${PREFIX}/share/man/man6/pellimoran.6.gz
  "PELLIMORAN(6)" "Pellimoran 1.00" "2026-12-13" "pellimoran - stop a millisecond clock"
  "“スタート！”" "“ストップ”" "“もう一度”" "“ベスト５”" "“3位です！”" "“お疲れさまでした。”"
  "“目標タイムの設定”" "“Ｖｅｒ．１．０”" "Pellimoran/Pellimoran.ini")

# The program says the version in its short form, made from project()'s.
expect_texts(${BUILD_DIR}/generated/platform/app_info.h "kAppVersion = QStringLiteral(\"1.00\")")
