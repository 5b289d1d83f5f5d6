# The Debian packages that scripts/package builds with CPack from the optimised build: mirvale, the phone in its own
# program folder with its menu entry and its command, and mirvale-gateway, a site's gateway as a system service.

set(MIRVALE_DEBIAN ${CMAKE_CURRENT_LIST_DIR}/debian)
set(CPACK_PACKAGE_CONTACT "Mirvale maintainers <maintainers@mirvale.example>")
set(MIRVALE_PACKAGE_REVISION "" CACHE STRING "A Debian revision N, for packages 2.1.0-N that rebuild 2.1.0; none when empty")
set(changelog ${MIRVALE_DEBIAN}/changelog)
set(MIRVALE_CHANGELOG ${PROJECT_BINARY_DIR}/debian/changelog.gz)
if(MIRVALE_PACKAGE_REVISION)
    # With a revision the packages are no longer native: their changelog has that name, and an entry of its own, a
    # minute for each revision after the one that it rebuilds.
    set(CPACK_DEBIAN_PACKAGE_RELEASE ${MIRVALE_PACKAGE_REVISION})
    execute_process(COMMAND dpkg-parsechangelog -l ${changelog} -STimestamp OUTPUT_VARIABLE stamp
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR stamp "${stamp} + 60 * ${MIRVALE_PACKAGE_REVISION}")
    execute_process(COMMAND date -u -R -d @${stamp} OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    file(READ ${changelog} entries)
    set(changelog ${PROJECT_BINARY_DIR}/debian/changelog)
    file(WRITE ${changelog} "mirvale (${PROJECT_VERSION}-${MIRVALE_PACKAGE_REVISION}) bookworm; urgency=medium\n\n"
                            "  * Built again from the source of ${PROJECT_VERSION}.\n\n"
                            " -- ${CPACK_PACKAGE_CONTACT}  ${date}\n\n${entries}")
    set(MIRVALE_CHANGELOG ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz)
endif()
add_custom_command(OUTPUT ${MIRVALE_CHANGELOG} COMMAND gzip -9 -n -c ${changelog} > ${MIRVALE_CHANGELOG}
                   DEPENDS ${changelog} COMMENT "Compressing the package changelog")
add_custom_target(PackageChangelog ALL DEPENDS ${MIRVALE_CHANGELOG})
# The gateway's page goes only into its package; the phone's also comes with `cmake --install` (cmake/Desktop.cmake).
foreach(page MirvaleGateway mirvale)
    set(compressed ${PROJECT_BINARY_DIR}/debian/${page}.1.gz)
    add_custom_command(OUTPUT ${compressed} COMMAND gzip -9 -n -c ${MIRVALE_DEBIAN}/${page}.1 > ${compressed}
                       DEPENDS ${MIRVALE_DEBIAN}/${page}.1 COMMENT "Compressing the manual page of ${page}")
    list(APPEND MIRVALE_MANUALS ${compressed})
endforeach()
add_custom_target(PackageManuals ALL DEPENDS ${MIRVALE_MANUALS})
install(FILES ${PROJECT_BINARY_DIR}/debian/MirvaleGateway.1.gz DESTINATION share/man/man1 COMPONENT gateway
        EXCLUDE_FROM_ALL)
# CPack's own scripts call ldconfig for any library below /usr/lib, also for the phone's private ones, where it finds
# nothing to do.
install(FILES ${MIRVALE_DEBIAN}/lintian-overrides DESTINATION share/lintian/overrides RENAME mirvale COMPONENT phone
        EXCLUDE_FROM_ALL)
foreach(pair phone:mirvale gateway:mirvale-gateway)
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 component)
    list(GET pair 1 package)
    install(FILES ${MIRVALE_DEBIAN}/copyright ${MIRVALE_CHANGELOG} DESTINATION share/doc/${package} COMPONENT ${component}
            EXCLUDE_FROM_ALL)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirvale)
set(CPACK_PACKAGE_VENDOR Kelvor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL phone gateway)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# What the binaries link is found by dpkg-shlibdeps, the phone's own libraries in its program folder.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_PHONE_PACKAGE_NAME mirvale)
set(CPACK_COMPONENT_PHONE_DESCRIPTION "video phone with Japanese texts
Mirvale logs in to a Mirvale gateway, shows who is online, and calls one
person or a conference with sound and pictures. During a call it chats,
sends files and records. Its texts are Japanese and its buttons large.")
# What the phone loads or starts at run time, which no binary names: the sound server's client side comes with libpulse,
# which dpkg-shlibdeps finds. Only the recorder needs ffmpeg, and without it the phone refuses to record.
set(CPACK_DEBIAN_PHONE_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, qt6-qpa-plugins, fonts-ipafont-gothic")
set(CPACK_DEBIAN_PHONE_PACKAGE_RECOMMENDS "ffmpeg, pulseaudio | pipewire-pulse, qt6-translations-l10n")

set(CPACK_DEBIAN_GATEWAY_PACKAGE_NAME mirvale-gateway)
set(CPACK_DEBIAN_GATEWAY_PACKAGE_SECTION net)
set(CPACK_COMPONENT_GATEWAY_DESCRIPTION "gateway for Mirvale video phones
The gateway logs Mirvale phones in, relays their control records, tells them
their public address and answers their search on the LAN. It runs as a
systemd service under a user of its own and reads its accounts from
/etc/mirvale/accounts.")
set(CPACK_DEBIAN_GATEWAY_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_GATEWAY_PACKAGE_CONTROL_EXTRA
    ${MIRVALE_DEBIAN}/gateway/postinst ${MIRVALE_DEBIAN}/gateway/prerm ${MIRVALE_DEBIAN}/gateway/postrm)

include(CPack)
