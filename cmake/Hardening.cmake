# SPDX-License-Identifier: GPL-3.0-or-later
# Hardened release builds: on Debian the flags dpkg-buildflags gives a package
# with every hardening feature (fortified functions, stack protector, full
# RELRO with immediate binding); for Windows the mingw-w64 equivalents (stack
# protector, address space layout randomisation with high entropy, no
# execution of data). The build type keeps its own optimisation and debug
# information flags. The sanitizer and fuzz builds stay as they are.
if(KELVORAN_SANITIZE OR KELVORAN_FUZZ OR NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  return()
endif()

if(WIN32)
  if(MINGW)
    add_compile_options(-fstack-protector-strong)
    add_link_options(-fstack-protector-strong -Wl,--dynamicbase -Wl,--nxcompat
                     -Wl,--high-entropy-va)
  endif()
  return()
endif()

find_program(KELVORAN_DPKG_BUILDFLAGS dpkg-buildflags)
if(KELVORAN_DPKG_BUILDFLAGS)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    # Run in the source folder, so that its path is mapped to "." in the
    # debug information and the build folder's place does not matter.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${KELVORAN_DPKG_BUILDFLAGS} --get ${kind}
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g|O[0-3sz]?)$")
    set(hardening_${kind} ${flags})
  endforeach()
else()
  # The same flags where dpkg-buildflags is missing.
  set(hardening_CPPFLAGS -D_FORTIFY_SOURCE=2)
  set(hardening_CXXFLAGS -fstack-protector-strong -Wformat -Werror=format-security)
  set(hardening_LDFLAGS -Wl,-z,relro -Wl,-z,now)
endif()
add_compile_options(${hardening_CPPFLAGS} ${hardening_CXXFLAGS})
add_link_options(${hardening_LDFLAGS})
message(STATUS "Hardening: ${hardening_CPPFLAGS} ${hardening_CXXFLAGS} ${hardening_LDFLAGS}")
