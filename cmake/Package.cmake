# `cpack -G DEB` in a build folder configured with CMAKE_INSTALL_PREFIX=/usr makes
# ovax-media-player_<version>_<arch>.deb (scripts/package.sh does all of it).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ovax-media-player)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${OVAX_PACKAGE_RELEASE})
set(CPACK_PACKAGE_VENDOR "Ovax Media Player developers")
set(CPACK_PACKAGE_CONTACT "${OVAX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${OVAX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "background music for weddings, ceremonies and staged events")
# The synopsis is the summary above; this is the text beneath it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Ovax Media Player plays prepared shows of background music for the hosts
of weddings, ceremonies and other staged events: an ordered list of songs,
each row with its segment of the event, a cue text, loop count, start and
end point, fade times and volumes. The host plays the show row by row,
lowers the music with one click while speaking, and stops with a fade-out.
A show editor makes the shows; a second tab plays a plain playlist.
.
The package also holds ovx, a command-line tool for show files.")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)

# The libraries the programs link come from dpkg-shlibdeps. No linker sees the rest: FFmpeg
# and SDL2, which the audio engine loads itself (by the major versions built against), and
# libpulse, which it loads for a stream of its own on a PulseAudio or PipeWire server; Qt's
# plug-ins: the SVG image and icon engines that draw the picture buttons (libqt6svg6), the
# X11 platform (qt6-qpa-plugins) (the GStreamer media back end of the general player comes
# with libqt6multimedia6, which shlibdeps names); GStreamer's plug-ins for the general player (MIDI goes through the bad
# set's FluidSynth plug-in and a General MIDI sound font); the Chinese font of every window;
# Qt's own texts for the Chinese the program speaks (its English is in ovax_en.qm).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(OVAX_RUNTIME_PACKAGES)
foreach(lib avutil swresample avcodec avformat)
  string(REGEX MATCH "^[0-9]+" major "${FFMPEG_lib${lib}_VERSION}")
  list(APPEND OVAX_RUNTIME_PACKAGES lib${lib}${major})
endforeach()
list(APPEND OVAX_RUNTIME_PACKAGES
  libsdl2-2.0-0 libpulse0 libebur128-1
  libqt6svg6 qt6-qpa-plugins
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-libav
  "timgm6mb-soundfont | sf2-soundfont-gm"
  fonts-wqy-microhei qt6-translations-l10n)
list(JOIN OVAX_RUNTIME_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# The help link opens the manual in the desktop's browser; ovx completes its commands in bash;
# on a Wayland desktop Qt draws natively with its Wayland platform (otherwise through
# XWayland); on GNOME and other GTK desktops the gtk3 theme gives the desktop's look.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, bash-completion, qt6-wayland, qt6-gtk-platformtheme")

include(CPack)
