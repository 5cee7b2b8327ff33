# The installed documents and the Debian package (make package).
#
# Manual pages and the changelog are installed compressed, as Debian
# installs them: gzip -9n (best compression, no name or time stamp, so the
# same sources give the same bytes).  The package is built by CPack's DEB
# generator for the prefix /usr.

find_program(GZIP_EXECUTABLE gzip REQUIRED)

# vectools_gzip(OUT_VAR SOURCE...): SOURCE.gz in build/doc for each SOURCE,
# made by the target `docs`; their paths are returned in OUT_VAR.
function(vectools_gzip out_var)
  set(outputs)
  foreach(src ${ARGN})
    get_filename_component(name ${src} NAME)
    set(out ${CMAKE_BINARY_DIR}/doc/${name}.gz)
    add_custom_command(OUTPUT ${out}
      COMMAND sh -c "${GZIP_EXECUTABLE} -9nc \"$0\" > \"$1\"" ${src} ${out}
      DEPENDS ${src}
      COMMENT "gzip ${name}"
      VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  set(${out_var} ${outputs} PARENT_SCOPE)
endfunction()

file(GLOB man_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.1)
vectools_gzip(man_gz ${man_pages})
file(GLOB man5_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.5)
vectools_gzip(man5_gz ${man5_pages})
vectools_gzip(changelog_gz ${PROJECT_SOURCE_DIR}/packaging/changelog)
add_custom_target(docs ALL DEPENDS ${man_gz} ${man5_gz} ${changelog_gz})

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
install(FILES ${man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${man5_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man5)
# blk2sz is sz2blk under a second name, and so is its page.
install(CODE "
  set(man1dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1\")
  message(STATUS \"Installing: \${man1dir}/blk2sz.1.gz -> sz2blk.1.gz\")
  file(CREATE_LINK sz2blk.1.gz \"\${man1dir}/blk2sz.1.gz\" SYMBOLIC)
")
install(FILES ${changelog_gz} ${PROJECT_SOURCE_DIR}/packaging/copyright
              ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME vectools)

# Shell completion, one file for every program name, where bash-completion
# loads it on the first completion of that name: the file under the first
# name and a link to it under each other.  The Vim add-on (syntax and
# detection of tables) in the folder that Debian's Vim reads for every user.
set(completions ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/bash-completion DESTINATION ${completions}
        RENAME vecstep)
install(CODE "
  set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${completions}\")
  foreach(name vecdrive vecpins unremark sz2blk blk2sz tccsum)
    message(STATUS \"Installing: \${dir}/\${name} -> vecstep\")
    file(CREATE_LINK vecstep \"\${dir}/\${name}\" SYMBOLIC)
  endforeach()
")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/packaging/vim/
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/vim/vimfiles)

# The examples, each with its demo.sh (run as `bash demo.sh`); the disk
# tools' demo writes its images with mkmaster.py, installed beside it.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/disktools/mkmaster.py
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/disktools)

set(VECTOOLS_MAINTAINER "the vectools developers <vectools@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vectools)
set(CPACK_PACKAGE_VENDOR "the vectools developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "vector-table converters for Verilog simulation and testers, disk tools")
set(CPACK_PACKAGE_DESCRIPTION "\
Tools for engineers who verify hardware designs and prepare disk images.
Three converters read a hand-written table of test vectors (.tab): vecstep
writes a command script for a switch-level simulator, vecdrive a Verilog
module that drives the device under test and compares its outputs (with a
plug-in for Icarus Verilog that reads its memory file), and vecpins a
production-tester program with its table file.  unremark copies C-like
source without its comments.  sz2blk/blk2sz convert between byte counts and
runs of blocks on the disk types of the Morvane drive, and tccsum prints the
check codes of a Morvane master data image.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VECTOOLS_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "iverilog, verilator")
# The disk tools' example writes its images with a Python script.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
