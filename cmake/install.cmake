# cmake --install puts the game under the prefix:
#   bin/vantrel                 a launcher that starts it from its data folder
#   lib/vantrel/vantrel         the game itself
#   share/vantrel/data/         pictures and font
#   share/applications/         the desktop entry
#   share/icons/hicolor/64x64/apps/vantrel.png
if(TARGET vantrel)
    install(TARGETS vantrel RUNTIME DESTINATION lib/vantrel)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION share/vantrel/data)
    install(PROGRAMS ${PROJECT_SOURCE_DIR}/packaging/vantrel-launcher.sh DESTINATION bin RENAME vantrel)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/vantrel.desktop DESTINATION share/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/vantrel-icon.png
            DESTINATION share/icons/hicolor/64x64/apps RENAME vantrel.png)
endif()
