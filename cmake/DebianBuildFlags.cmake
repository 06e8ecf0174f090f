# Debian's build flags, as dpkg-buildflags gives them for a package built with every hardening feature
# (DEB_BUILD_MAINT_OPTIONS=hardening=+all): fortified functions, the stack protector, format checks, full
# RELRO with immediate binding, and the source folder mapped to "." so no build path reaches the program.
# The optimisation and debugging flags are the build type's, so they are left out. GCC builds only: the
# fuzzer's clang build has its sanitizers instead.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  return()
endif()
find_program(KILOMARK_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

function(kilomark_debian_flags kind out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all "${KILOMARK_DPKG_BUILDFLAGS}" --get ${kind}
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^-(g|O[0-9s]?)$")
  set(${out} ${flags} PARENT_SCOPE)
endfunction()

kilomark_debian_flags(CPPFLAGS debian_cppflags)
kilomark_debian_flags(CXXFLAGS debian_cxxflags)
kilomark_debian_flags(LDFLAGS debian_ldflags)
add_compile_options(${debian_cxxflags})
# Fortified functions need the optimiser; a Debug build would only warn about them.
foreach(flag IN LISTS debian_cppflags)
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${flag}>")
endforeach()
add_link_options(${debian_ldflags})
message(STATUS "Debian build flags: ${debian_cppflags} ${debian_cxxflags} ${debian_ldflags}")
