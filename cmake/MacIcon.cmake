# macOS: the bundle's icon, made at build time by iconutil (part of Xcode)
# from the pixel icon and its block enlargements. Included by app/.
set(icon_png ${PROJECT_SOURCE_DIR}/assets/icon.png)
set(iconset ${CMAKE_CURRENT_BINARY_DIR}/pellimoran.iconset)
set(icns ${CMAKE_CURRENT_BINARY_DIR}/pellimoran.icns)
set(steps)
# name in the icon set, then the enlargement factor of the 32 × 32 icon
foreach(entry 16x16@2x:1 32x32:1 32x32@2x:2 128x128:4 128x128@2x:8 256x256:8 256x256@2x:16
              512x512:16 512x512@2x:32)
  string(REPLACE ":" ";" entry ${entry})
  list(GET entry 0 name)
  list(GET entry 1 factor)
  list(APPEND steps COMMAND enlarge_icon ${icon_png} ${factor} ${iconset}/icon_${name}.png)
endforeach()
add_custom_command(
  OUTPUT ${icns}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${iconset}
  ${steps}
  COMMAND iconutil --convert icns --output ${icns} ${iconset}
  DEPENDS enlarge_icon ${icon_png}
  COMMENT "Making pellimoran.icns"
  VERBATIM)
target_sources(pellimoran PRIVATE ${icns})
set_source_files_properties(${icns} PROPERTIES MACOSX_PACKAGE_LOCATION Resources)
set_target_properties(pellimoran PROPERTIES MACOSX_BUNDLE_ICON_FILE pellimoran.icns)
