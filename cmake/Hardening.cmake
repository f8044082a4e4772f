# The hardening Debian builds its packages with (dpkg-buildflags, with
# bindnow): libc calls checked against the known sizes of their buffers, a
# stack protector, and relocations made read-only and bound at start. GCC on
# Debian already makes position-independent programs. The fuzz build has
# sanitizers of its own and is left as it is.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang"
   AND NOT PELLIMORAN_FUZZ)
  option(PELLIMORAN_HARDENING "Build with Debian's hardening flags" ON)
  if(PELLIMORAN_HARDENING)
    # _FORTIFY_SOURCE works only with optimisation (and glibc warns without
    # it), so the Debug builds, the sanitizer build among them, go without.
    add_compile_definitions("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>")
    add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-fstack-protector-strong>")
    add_link_options("LINKER:-z,relro" "LINKER:-z,now")
  endif()
endif()
