# pellimoran_gzip(<target> <file> <out-var>): compresses <file> as Debian wants
# its manual pages and changelogs, `gzip -9n` (best compression, no name and no
# time stamp, so every build makes the same bytes), into
# ${CMAKE_CURRENT_BINARY_DIR}/gz/<name>.gz, made by the target <target>, part
# of the default build. <out-var> gets the path of the .gz file.
find_program(PELLIMORAN_GZIP gzip REQUIRED)

function(pellimoran_gzip target file out_var)
  get_filename_component(name ${file} NAME)
  set(gz ${CMAKE_CURRENT_BINARY_DIR}/gz/${name}.gz)
  add_custom_command(
    OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory gz
    COMMAND ${CMAKE_COMMAND} -E copy ${file} gz/${name}
    COMMAND ${PELLIMORAN_GZIP} -9nf gz/${name}
    DEPENDS ${file}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    COMMENT "Compressing ${name}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${gz})
  set(${out_var} ${gz} PARENT_SCOPE)
endfunction()
