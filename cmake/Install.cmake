# `cmake --install` lays the game out as the programs expect it, with its files beside the
# executables in lib/orbitile/, commands in bin/, and a desktop entry and icon for menus.
include(GNUInstallDirs)
set(game_folder ${CMAKE_INSTALL_LIBDIR}/orbitile)

install(TARGETS orbitile orbitile-backend RUNTIME DESTINATION ${game_folder})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets ${PROJECT_SOURCE_DIR}/content
        DESTINATION ${game_folder})
install(DIRECTORY ${PROJECT_BINARY_DIR}/packed DESTINATION ${game_folder})

# The programs find their files through the real path of their executable, so a link serves.
foreach(program orbitile orbitile-backend)
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(CREATE_LINK \"../${game_folder}/${program}\" \"\${bin}/${program}\" SYMBOLIC)")
endforeach()

install(FILES cmake/install/orbitile.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES cmake/install/orbitile.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
