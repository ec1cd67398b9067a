# Desktop integration on Linux: icons, the menu entry and the manual page.
include(GNUInstallDirs)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(VEXBASE_ICON_SVG ${CMAKE_CURRENT_LIST_DIR}/vexbase.svg)
set(VEXBASE_ICON_SIZES 16 24 32 48 64 128 256)
set(VEXBASE_ICON_DIR ${CMAKE_BINARY_DIR}/icons)

# The bitmaps are rendered from the one drawing, so they never drift from it.
set(VEXBASE_ICON_PNGS)
foreach(size IN LISTS VEXBASE_ICON_SIZES)
  set(png ${VEXBASE_ICON_DIR}/${size}x${size}/vexbase.png)
  add_custom_command(OUTPUT ${png}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${VEXBASE_ICON_DIR}/${size}x${size}
                     COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${VEXBASE_ICON_SVG}
                     DEPENDS ${VEXBASE_ICON_SVG}
                     COMMENT "Rendering the ${size}x${size} icon"
                     VERBATIM)
  list(APPEND VEXBASE_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(vexbase_icons ALL DEPENDS ${VEXBASE_ICON_PNGS})
# Where the bitmaps are and which sizes, for the tests, which are configured before this file.
set_target_properties(vexbase_icons PROPERTIES VEXBASE_ICON_DIR ${VEXBASE_ICON_DIR}
                                               VEXBASE_ICON_SIZES "${VEXBASE_ICON_SIZES}")

install(FILES ${VEXBASE_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/vexbase.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/vexbase.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
