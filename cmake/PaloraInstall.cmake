# Installation and the Debian package. The programs find their picture libraries and, unless
# told otherwise, their library beside themselves, so everything of palora lives in one folder
# (lib/palora); bin/ holds links to the programs and share/ the desktop entry and icons.
include(GNUInstallDirs)
set(PALORA_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/palora)

install(TARGETS palora setulan palora-lib RUNTIME DESTINATION ${PALORA_INSTALL_DIR})
install(FILES ${PALORA_PROGRAM_DIR}/kestrum.rcc ${PALORA_PROGRAM_DIR}/glendor.rcc
              ${PALORA_PROGRAM_DIR}/palora.png
        DESTINATION ${PALORA_INSTALL_DIR})
# The demo library with its guide, when it was made (the demo_library target).
install(DIRECTORY ${PALORA_DEMO_LIBRARY}/ DESTINATION ${PALORA_INSTALL_DIR} OPTIONAL)

foreach(program palora setulan palora-lib)
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK \"../${PALORA_INSTALL_DIR}/${program}\" \"\${link}\" SYMBOLIC)
    message(STATUS \"Installing: \${link}\")")
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/packaging/palora.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PALORA_PROGRAM_DIR}/palora.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_PACKAGE_NAME palora)
set(CPACK_PACKAGE_VENDOR "Velumora")
set(CPACK_PACKAGE_CONTACT "palora maintainers <palora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Reader of the Thai Buddhist scriptures, with its launcher")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-thai-tlwg")
set(CPACK_STRIP_FILES ON)
include(CPack)
