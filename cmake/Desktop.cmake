# What `cmake --install` adds to the program folder: the menu entry, which also takes mirvale: addresses, and its icon,
# and the command `mirvale` with its manual page.

# The entry and the command hold the prefix, which `--prefix` may still change.
install(CODE "
    set(MIRVALE_INSTALL_FOLDER ${MIRVALE_INSTALL_FOLDER})
    cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX NORMALIZE)
    configure_file(\"${CMAKE_CURRENT_LIST_DIR}/mirvale.desktop.in\" \"${PROJECT_BINARY_DIR}/mirvale.desktop\" @ONLY)
    configure_file(\"${CMAKE_CURRENT_LIST_DIR}/mirvale.in\" \"${PROJECT_BINARY_DIR}/mirvale\" @ONLY)")
install(FILES ${PROJECT_BINARY_DIR}/mirvale.desktop DESTINATION share/applications)
# A script rather than a link, so that the phone is started under its own name wherever the command is called from.
install(PROGRAMS ${PROJECT_BINARY_DIR}/mirvale DESTINATION bin)
install(FILES ${PROJECT_BINARY_DIR}/debian/mirvale.1.gz DESTINATION share/man/man1)

# The icon as it is drawn, and at each size for desktops that want a picture of the size they show.
set(MIRVALE_ICON ${PROJECT_SOURCE_DIR}/Mirvale2Vesperin/resources/art/icons/mirvale.svg)
set(MIRVALE_ICON_FOLDER ${PROJECT_BINARY_DIR}/icons)
add_executable(MakeIcons Mirvale2Vesperin/resources/icons/MakeIcons.cpp)
target_link_libraries(MakeIcons PRIVATE Qt6::Gui Qt6::Svg)
add_custom_command(OUTPUT ${MIRVALE_ICON_FOLDER}/256x256/apps/mirvale.png
                   COMMAND MakeIcons ${MIRVALE_ICON} ${MIRVALE_ICON_FOLDER} DEPENDS MakeIcons ${MIRVALE_ICON}
                   COMMENT "Drawing the icon at each size")
add_custom_target(Icons ALL DEPENDS ${MIRVALE_ICON_FOLDER}/256x256/apps/mirvale.png)
install(FILES ${MIRVALE_ICON} DESTINATION share/icons/hicolor/scalable/apps)
install(DIRECTORY ${MIRVALE_ICON_FOLDER}/ DESTINATION share/icons/hicolor)

# A desktop finds the handler of an address in this cache. Whoever stages a package leaves that to the package manager.
install(CODE [[
    if(NOT DEFINED ENV{DESTDIR})
        find_program(MIRVALE_UPDATE_DESKTOP_DATABASE update-desktop-database)
        if(MIRVALE_UPDATE_DESKTOP_DATABASE)
            execute_process(COMMAND "${MIRVALE_UPDATE_DESKTOP_DATABASE}" "${CMAKE_INSTALL_PREFIX}/share/applications")
        else()
            message(WARNING "Without update-desktop-database (in desktop-file-utils) mirvale: links open nothing.")
        endif()
    endif()]])
