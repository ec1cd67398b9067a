# Installs one systemd unit from data/systemd with its command naming the installed program,
# written as systemd reads an executable: "%" doubled, in quotes when the path holds blanks.
# Set by the caller: UNIT_SOURCE, UNIT_DESTINATION (below the prefix), PROGRAM (below the prefix).
set(program "${CMAKE_INSTALL_PREFIX}/${PROGRAM}")
string(REPLACE "%" "%%" program "${program}")
if(program MATCHES "[ \t]")
  set(program "\"${program}\"")
endif()
file(READ "${UNIT_SOURCE}" unit)
string(REPLACE "/usr/bin/vexbase" "${program}" unit "${unit}")
get_filename_component(name "${UNIT_SOURCE}" NAME)
set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${UNIT_DESTINATION}/${name}")
message(STATUS "Installing: ${target}")
file(WRITE "${target}" "${unit}")
