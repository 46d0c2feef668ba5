# cmake --install puts the game under the prefix, in these folders (relative
# to the prefix; the defaults suit a prefix of its own such as ~/.local, the
# Debian package puts the launcher in games/ and the game under lib/games/
# and share/games/):
#   VANTREL_INSTALL_BINDIR/vantrel       a launcher that starts the game from its data folder
#   VANTREL_INSTALL_LIBDIR/vantrel       the game itself
#   VANTREL_INSTALL_DATADIR/data/        pictures and font
#   share/applications/vantrel.desktop   the desktop entry
#   share/icons/hicolor/SIZExSIZE/apps/vantrel.png
#   share/metainfo/                      the software centre's description
#   share/man/man6/vantrel.6             the manual page
# and, when the room server is built:
#   VANTREL_INSTALL_SERVERDIR/vantrel-server   the room server (the Debian package: sbin)
#   share/man/man8/vantrel-server.8            its manual page
set(VANTREL_INSTALL_BINDIR bin CACHE STRING "Folder of the vantrel launcher, relative to the prefix")
set(VANTREL_INSTALL_SERVERDIR bin CACHE STRING "Folder of vantrel-server, relative to the prefix")
set(VANTREL_INSTALL_LIBDIR lib/vantrel CACHE STRING "Folder of the game program, relative to the prefix")
set(VANTREL_INSTALL_DATADIR share/vantrel CACHE STRING "Folder that holds the game's data/, relative to the prefix")
set(VANTREL_APPSTREAM_ID example.vantrel.Vantrel)

if(TARGET vantrel)
    # The launcher finds the game and its data relative to itself, so the
    # installed tree can be moved as a whole.
    file(RELATIVE_PATH LAUNCHER_TO_DATA /prefix/${VANTREL_INSTALL_BINDIR} /prefix/${VANTREL_INSTALL_DATADIR})
    file(RELATIVE_PATH LAUNCHER_TO_GAME /prefix/${VANTREL_INSTALL_BINDIR} /prefix/${VANTREL_INSTALL_LIBDIR})
    configure_file(${PROJECT_SOURCE_DIR}/packaging/vantrel-launcher.sh.in ${PROJECT_BINARY_DIR}/vantrel-launcher.sh @ONLY)
    set(VANTREL_MAN_DATADIR ${CMAKE_INSTALL_PREFIX}/${VANTREL_INSTALL_DATADIR})
    set(VANTREL_MAN_LIBDIR ${CMAKE_INSTALL_PREFIX}/${VANTREL_INSTALL_LIBDIR})
    configure_file(${PROJECT_SOURCE_DIR}/packaging/vantrel.6.in ${PROJECT_BINARY_DIR}/vantrel.6 @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/vantrel.metainfo.xml.in
                   ${PROJECT_BINARY_DIR}/${VANTREL_APPSTREAM_ID}.metainfo.xml @ONLY)

    install(TARGETS vantrel RUNTIME DESTINATION ${VANTREL_INSTALL_LIBDIR})
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${VANTREL_INSTALL_DATADIR}/data)
    install(PROGRAMS ${PROJECT_BINARY_DIR}/vantrel-launcher.sh DESTINATION ${VANTREL_INSTALL_BINDIR} RENAME vantrel)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/vantrel.desktop DESTINATION share/applications)
    install(FILES ${PROJECT_BINARY_DIR}/${VANTREL_APPSTREAM_ID}.metainfo.xml DESTINATION share/metainfo)
    install(FILES ${PROJECT_BINARY_DIR}/vantrel.6 DESTINATION share/man/man6)
    # packaging/icons/vantrel-SIZE.png, drawn by scripts/make-data.sh.
    file(GLOB icons ${PROJECT_SOURCE_DIR}/packaging/icons/vantrel-*.png)
    foreach(icon ${icons})
        string(REGEX REPLACE ".*/vantrel-([0-9]+)\\.png$" "\\1" size ${icon})
        install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME vantrel.png)
    endforeach()
endif()

if(TARGET vantrel-server)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/vantrel-server.8.in ${PROJECT_BINARY_DIR}/vantrel-server.8 @ONLY)
    install(TARGETS vantrel-server RUNTIME DESTINATION ${VANTREL_INSTALL_SERVERDIR})
    install(FILES ${PROJECT_BINARY_DIR}/vantrel-server.8 DESTINATION share/man/man8)
endif()
