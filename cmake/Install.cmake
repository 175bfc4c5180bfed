# What `cmake --install` puts beside the two programs (their own install rules sit with
# their targets): the desktop entry, icons, MIME package and AppStream data under the
# application id, the man pages, bash completion for ovx and the package's documents.
# The help pages install with the shell, which opens them.
include(GNUInstallDirs)

set(OVAX_INSTALL_GEN ${CMAKE_BINARY_DIR}/install-files)
set(OVAX_XDG ${OVAX_SOURCE_DIR}/assets/xdg)

# The per-user association written from a build folder fills the same templates at run time.
set(EXEC ovax-player)
set(TRYEXEC ovax-player)
set(APP_ID ${OVAX_APP_ID})
configure_file(${OVAX_XDG}/ovax-player.desktop.in ${OVAX_INSTALL_GEN}/${OVAX_APP_ID}.desktop @ONLY)
configure_file(${OVAX_XDG}/ovax-show.xml ${OVAX_INSTALL_GEN}/${OVAX_APP_ID}.xml @ONLY)
configure_file(${OVAX_XDG}/metainfo.xml.in ${OVAX_INSTALL_GEN}/${OVAX_APP_ID}.metainfo.xml @ONLY)
install(FILES ${OVAX_INSTALL_GEN}/${OVAX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${OVAX_INSTALL_GEN}/${OVAX_APP_ID}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${OVAX_INSTALL_GEN}/${OVAX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The screenshots named in the AppStream data, as scripts/take_screenshots.sh took them.
install(DIRECTORY ${OVAX_SOURCE_DIR}/assets/screenshots/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/ovax-player/screenshots FILES_MATCHING PATTERN "*.png")

# Icons: the drawing itself, and PNGs rendered from it for the fixed sizes.
set(OVAX_ICON_SVG ${OVAX_SOURCE_DIR}/assets/shell/ovax-player.svg)
install(FILES ${OVAX_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${OVAX_APP_ID}.svg)
find_program(OVAX_RSVG_CONVERT rsvg-convert)
if(OVAX_RSVG_CONVERT)
  set(OVAX_ICON_PNGS)
  foreach(size 16 22 24 32 48 64 128 256)
    set(png ${OVAX_INSTALL_GEN}/icons/${size}x${size}/${OVAX_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${OVAX_INSTALL_GEN}/icons/${size}x${size}
      COMMAND ${OVAX_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${OVAX_ICON_SVG}
      DEPENDS ${OVAX_ICON_SVG} VERBATIM)
    list(APPEND OVAX_ICON_PNGS ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(ovax_icons ALL DEPENDS ${OVAX_ICON_PNGS})
else()
  message(STATUS "rsvg-convert not found (librsvg2-bin): only the scalable icon installs")
endif()

# Man pages and the Debian changelog go in gzipped, as Debian keeps them.
find_program(OVAX_GZIP gzip REQUIRED)
function(ovax_gzipped source output)
  configure_file(${source} ${output} @ONLY)
  add_custom_command(OUTPUT ${output}.gz
    COMMAND ${OVAX_GZIP} -9 -n -f -k ${output}
    DEPENDS ${output} VERBATIM)
endfunction()
set(OVAX_MAINTAINER "Ovax Media Player developers <ovax-media-player@users.noreply.github.com>")
# The Debian revision of the package: <version>-<revision>, as its changelog says.
set(OVAX_PACKAGE_RELEASE 1)
ovax_gzipped(${OVAX_SOURCE_DIR}/assets/man/ovax-player.1.in ${OVAX_INSTALL_GEN}/ovax-player.1)
ovax_gzipped(${OVAX_SOURCE_DIR}/assets/man/ovx.1.in ${OVAX_INSTALL_GEN}/ovx.1)
ovax_gzipped(${OVAX_SOURCE_DIR}/packaging/changelog.in ${OVAX_INSTALL_GEN}/changelog.Debian)
add_custom_target(ovax_docs ALL DEPENDS
  ${OVAX_INSTALL_GEN}/ovax-player.1.gz ${OVAX_INSTALL_GEN}/ovx.1.gz
  ${OVAX_INSTALL_GEN}/changelog.Debian.gz)
install(FILES ${OVAX_INSTALL_GEN}/ovax-player.1.gz ${OVAX_INSTALL_GEN}/ovx.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${OVAX_SOURCE_DIR}/assets/completion/ovx
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The copyright text names OVAX_LICENSE; its licence stanza is written for GPL-3.0-or-later.
configure_file(${OVAX_SOURCE_DIR}/packaging/copyright.in ${OVAX_INSTALL_GEN}/copyright @ONLY)
install(FILES ${OVAX_INSTALL_GEN}/copyright ${OVAX_INSTALL_GEN}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ovax-media-player)
