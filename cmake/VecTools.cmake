# Build helpers shared by every subsystem.

find_program(FLEX_EXECUTABLE flex REQUIRED)
find_program(BYACC_EXECUTABLE byacc REQUIRED)

# Warnings for our own sources.  Generated scanners and parsers get the same
# warnings, less the one that flex's own code raises (see vectools_reader
# below), so the code written in the .l and .y files is checked like every
# other source.  Warnings stop the test and fuzz builds (the Makefile turns
# VECTOOLS_WERROR on there), never a user's release build, where a newer
# compiler may warn about more.
option(VECTOOLS_WERROR "Treat warnings as errors" OFF)
set(VECTOOLS_WARNINGS -Wall -Wextra)
if(VECTOOLS_WERROR)
  list(APPEND VECTOOLS_WARNINGS -Werror)
endif()

# vectools_warnings(TARGET): the warning flags for a target of our own sources.
function(vectools_warnings target)
  target_compile_options(${target} PRIVATE ${VECTOOLS_WARNINGS})
endfunction()

# vectools_reader(OUT_VAR PREFIX SCANNER GRAMMAR)
#   Generates PREFIX_scan.cpp from SCANNER with flex and PREFIX_gram.cpp /
#   PREFIX_gram.h from GRAMMAR with byacc (classic yacc error recovery).
#   The scanner gets full tables (-Cf, the fastest scanning) and 8-bit
#   tables (-8): with full tables flex otherwise assumes 7-bit input, and a
#   byte above 0x7F would index past the tables.  The generated files live
#   in the build tree only; their paths are returned in OUT_VAR.  byacc
#   runs through byacc_run.sh, which keeps its count of conflicts out of the
#   build output when the grammar declares that count (%expect-rr beside
#   its rules) and fails the build when it differs.
function(vectools_reader out_var prefix scanner grammar)
  set(gen ${CMAKE_CURRENT_BINARY_DIR})
  set(scan_cpp ${gen}/${prefix}_scan.cpp)
  set(gram_cpp ${gen}/${prefix}_gram.cpp)
  set(gram_h ${gen}/${prefix}_gram.h)
  add_custom_command(
    OUTPUT ${gram_cpp} ${gram_h}
    COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/byacc_run.sh ${BYACC_EXECUTABLE}
            ${CMAKE_CURRENT_SOURCE_DIR}/${grammar} -l -o ${gram_cpp} -H ${gram_h}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${grammar} ${PROJECT_SOURCE_DIR}/cmake/byacc_run.sh
    COMMENT "byacc ${grammar}")
  add_custom_command(
    OUTPUT ${scan_cpp}
    COMMAND ${FLEX_EXECUTABLE} -8 -Cf -o ${scan_cpp}
            ${CMAKE_CURRENT_SOURCE_DIR}/${scanner}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${scanner} ${gram_h}
    COMMENT "flex ${scanner}")
  # The target's warning flags apply to these files too.  The one exception:
  # flex defines yy_fatal_error static and leaves it unused when the scanner
  # routes its failures through YY_FATAL_ERROR to a routine of its own.
  set_source_files_properties(${scan_cpp} PROPERTIES
    COMPILE_OPTIONS "-Wno-unused-function")
  set(${out_var} ${scan_cpp} ${gram_cpp} PARENT_SCOPE)
endfunction()

# Hardening of the release build, added to the flags a packager passes in
# CFLAGS/CXXFLAGS/LDFLAGS (CMake reads them when the build is configured):
# checked string and memory functions, stack protector, read-only
# relocations bound at start-up.  A _FORTIFY_SOURCE level given there wins.
set(hardening "-fstack-protector-strong")
if(NOT "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}" MATCHES "_FORTIFY_SOURCE")
  string(APPEND hardening " -D_FORTIFY_SOURCE=2")
endif()
foreach(lang C CXX)
  string(APPEND CMAKE_${lang}_FLAGS_RELEASE " ${hardening}")
endforeach()
foreach(kind EXE SHARED MODULE)
  string(APPEND CMAKE_${kind}_LINKER_FLAGS_RELEASE " -Wl,-z,relro -Wl,-z,now")
endforeach()
