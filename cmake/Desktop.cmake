# What `cmake --install` adds to the program folder: the menu entry, which also takes mirvale: addresses, and its icon.

# The entry holds the prefix, which `--prefix` may still change.
install(CODE "
    set(MIRVALE_INSTALL_FOLDER ${MIRVALE_INSTALL_FOLDER})
    cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX NORMALIZE)
    configure_file(\"${CMAKE_CURRENT_LIST_DIR}/mirvale.desktop.in\" \"${PROJECT_BINARY_DIR}/mirvale.desktop\" @ONLY)")
install(FILES ${PROJECT_BINARY_DIR}/mirvale.desktop DESTINATION share/applications)
install(FILES Mirvale2Vesperin/resources/art/icons/mirvale.svg DESTINATION share/icons/hicolor/scalable/apps)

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
