# The window executable: build/app/quelbrin, and its desktop integration.
add_executable(quelbrin gui_main.cpp)
target_link_libraries(quelbrin PRIVATE quelbrin_ui)
quelbrin_warnings(quelbrin)

install(TARGETS quelbrin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/ui/data/${QUELBRIN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/ui/data/quelbrin.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The same renditions as the window's own icon (ui/CMakeLists.txt), for
# desktops and menus that draw no SVG.
foreach(size IN LISTS QUELBRIN_ICON_SIZES)
  install(FILES ${PROJECT_SOURCE_DIR}/ui/data/icons/quelbrin-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME quelbrin.png)
endforeach()
