# The window executable: build/app/quelbrin, and its desktop integration.
add_executable(quelbrin gui_main.cpp)
target_link_libraries(quelbrin PRIVATE quelbrin_ui)
quelbrin_warnings(quelbrin)

install(TARGETS quelbrin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/ui/data/quelbrin.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/ui/data/quelbrin.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
