# Debian's hardening flags for the programs built here (they read files from anywhere):
# fortified functions, stack protector, read-only relocations, immediate binding, and
# PIE (GCC's default on Debian). Taken from dpkg-buildflags, as a Debian build would.
# Not for cross-builds, nor for clang's sanitizer build, whose run-time checks overlap.

option(ZORTA_HARDENING "Build with the hardening flags of dpkg-buildflags" ON)

if(ZORTA_HARDENING AND NOT CMAKE_CROSSCOMPILING AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    find_program(DPKG_BUILDFLAGS dpkg-buildflags)

    if(DPKG_BUILDFLAGS)
        foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
            execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                                    ${DPKG_BUILDFLAGS} --get ${kind}
                            OUTPUT_VARIABLE flags_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE)
        endforeach()

        # Release's -O3 comes after these and wins over their -O2.
        string(APPEND CMAKE_C_FLAGS " ${flags_CPPFLAGS} ${flags_CFLAGS}")
        string(APPEND CMAKE_CXX_FLAGS " ${flags_CPPFLAGS} ${flags_CXXFLAGS}")
        string(APPEND CMAKE_EXE_LINKER_FLAGS " ${flags_LDFLAGS}")
        string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${flags_LDFLAGS}")
    else()
        message(WARNING "dpkg-buildflags not found: building without Debian's hardening flags")
    endif()
endif()
