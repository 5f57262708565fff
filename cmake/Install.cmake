# A desktop entry with the document types Tessaro takes ("Open with") and a scalable icon.
install(FILES ${PROJECT_SOURCE_DIR}/data/tessaro.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/tessaro.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
