# The last install step (see the top-level CMakeLists.txt): runs once the
# plug-in is in PREFIX/lib/ivl, with the prefix of this install (that of the
# build, `cmake --install --prefix`, or /usr for a package) and Icarus's own
# plug-in folder in icarus_vpi_dir (empty when unknown).
#
# Icarus looks for plug-ins in its own folder, in -L/-M folders and in
# IVERILOG_VPI_MODULE_PATH, and nowhere else.  When its folder lies under
# the prefix (an install into /usr), the plug-in moves there and
# `iverilog -m vecdrive` finds it as it is; otherwise it stays in
# PREFIX/lib/ivl and the line that points Icarus to it is printed.
set(plain_dir "${CMAKE_INSTALL_PREFIX}/lib/ivl")
string(FIND "${icarus_vpi_dir}/" "${CMAKE_INSTALL_PREFIX}/" at)
if(icarus_vpi_dir STREQUAL plain_dir)
  return()
elseif(icarus_vpi_dir AND at EQUAL 0)
  set(from "$ENV{DESTDIR}${plain_dir}")
  set(to "$ENV{DESTDIR}${icarus_vpi_dir}")
  message(STATUS "Moving: ${to}/vecdrive.vpi")
  file(MAKE_DIRECTORY "${to}")
  file(RENAME "${from}/vecdrive.vpi" "${to}/vecdrive.vpi")
  file(GLOB left "${from}/*")
  if(NOT left)
    file(REMOVE_RECURSE "${from}")
  endif()
else()
  message("
Icarus Verilog does not look in ${plain_dir} by itself (and iverilog
exits with status 0 when it cannot find a plug-in).  To let
`iverilog -m vecdrive` and `vvp -m vecdrive` find it, add to the environment:

export IVERILOG_VPI_MODULE_PATH=${plain_dir}
")
endif()
