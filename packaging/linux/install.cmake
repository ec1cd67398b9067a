# The installed program: bin/vexbase, its window's library and self-extractor modules (built
# for this machine) in lib/vexbase/, the rest of what it brings in share/vexbase/, and the
# systemd units. The program finds both folders from its own (src/app/install_layout.h).
include(GNUInstallDirs)

install(TARGETS vexbase RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS vexbase_window LIBRARY DESTINATION ${VEXBASE_INSTALL_LIBRARYDIR})
install(PROGRAMS ${CMAKE_BINARY_DIR}/data/zip_gui32.dsfx ${CMAKE_BINARY_DIR}/data/zip_dos_junior.dsfx
        DESTINATION ${VEXBASE_INSTALL_LIBRARYDIR}/data)
install(FILES ${CMAKE_SOURCE_DIR}/data/rlat.tab ${CMAKE_SOURCE_DIR}/data/readme.txt
        DESTINATION ${VEXBASE_INSTALL_DATADIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/demo-mirror DESTINATION ${VEXBASE_INSTALL_DATADIR})
# The modules are programs, which belong below lib/; the settings name them by the data folder.
file(RELATIVE_PATH VEXBASE_MODULES_LINK /${VEXBASE_INSTALL_DATADIR} /${VEXBASE_INSTALL_LIBRARYDIR}/data)
install(CODE "set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VEXBASE_INSTALL_DATADIR}/data\")
              file(CREATE_LINK ${VEXBASE_MODULES_LINK} \"\${link}\" SYMBOLIC)
              message(STATUS \"Installing: \${link} -> ${VEXBASE_MODULES_LINK}\")")

# The units name the program where it is installed, which only the install step knows.
function(vexbase_install_unit unit destination)
  install(CODE "set(UNIT_SOURCE \"${CMAKE_SOURCE_DIR}/data/systemd/${unit}\")
                set(UNIT_DESTINATION ${destination})
                set(PROGRAM \"${CMAKE_INSTALL_BINDIR}/vexbase\")
                include(\"${CMAKE_CURRENT_FUNCTION_LIST_DIR}/install_unit.cmake\")")
endfunction()
vexbase_install_unit(vexbase-agent.service lib/systemd/system)
vexbase_install_unit(vexbase-update.service lib/systemd/user)
vexbase_install_unit(vexbase-update.timer lib/systemd/user)
