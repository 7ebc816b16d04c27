# Installation and the Debian package. The programs find their picture libraries and, unless
# told otherwise, their library beside themselves, so everything of palora lives in one folder
# (lib/palora); bin/ holds links to the programs and share/ the desktop entry and icons.
include(GNUInstallDirs)
set(PALORA_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/palora)

install(TARGETS palora setulan palora-lib RUNTIME DESTINATION ${PALORA_INSTALL_DIR})
install(FILES ${PALORA_PROGRAM_DIR}/kestrum.rcc ${PALORA_PROGRAM_DIR}/glendor.rcc
              ${PALORA_PROGRAM_DIR}/palora.png
        DESTINATION ${PALORA_INSTALL_DIR})
# The demo library with its guide: without it the installed reader opens on nothing. It is made
# by the demo_library target (which needs PALORA_GUIDE_TOOL), never by a plain build, so an
# installation without it stops and says how to make it.
install(CODE "
  if(NOT EXISTS \"${PALORA_DEMO_LIBRARY_STAMP}\")
    message(FATAL_ERROR \"The demo library is missing from ${PALORA_DEMO_LIBRARY}: make it first with\n\"
                        \"  cmake --build ${CMAKE_BINARY_DIR} --target demo_library\n\"
                        \"(configured with -DPALORA_GUIDE_TOOL=ON).\")
  endif()")
install(DIRECTORY ${PALORA_DEMO_LIBRARY}/ DESTINATION ${PALORA_INSTALL_DIR})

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

# The package's maintainer, taken as Debian's own tools take it: DEBFULLNAME and DEBEMAIL, else
# the git identity of the source tree. The package step refuses to go on without one.
set(PALORA_PACKAGE_MAINTAINER "" CACHE STRING "Maintainer of the Debian package: Name <email>")
set(palora_maintainer "${PALORA_PACKAGE_MAINTAINER}")
if(NOT palora_maintainer AND DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(palora_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
endif()
if(NOT palora_maintainer)
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} config user.name
                    OUTPUT_VARIABLE palora_git_name OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} config user.email
                    OUTPUT_VARIABLE palora_git_email OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(palora_git_name AND palora_git_email)
      set(palora_maintainer "${palora_git_name} <${palora_git_email}>")
    endif()
  endif()
endif()

# What Debian asks of every package's documentation folder: the copyright file and the
# changelog, compressed without a name or time in its header so that builds compare equal.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/changelog.Debian
               @ONLY)
execute_process(COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/changelog.Debian
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/changelog.Debian.gz RESULT_VARIABLE palora_gzip)
if(NOT palora_gzip EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${CMAKE_BINARY_DIR}/changelog.Debian")
endif()
install(FILES ${CMAKE_BINARY_DIR}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME palora)
set(CPACK_PACKAGE_VENDOR "Velumora")
set(CPACK_PACKAGE_CONTACT "${palora_maintainer}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${palora_maintainer}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Reader of the Thai Buddhist scriptures, with its launcher")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "palora reads and searches the Thai Tipitaka, its commentaries, single books, chant\n"
       "books and the Tipitaka encyclopedia; setulan is its launcher and installer. The\n"
       "package carries a small demo library generated from the project's own vocabulary,\n"
       "with its user guide.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds the places a Thai line may break through libthai, loaded when it is needed: without
# it wrapped and printed lines break inside words.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-thai-tlwg, libthai0")
# The manual opens in the desktop's own program through xdg-open; without it the reader shows
# its built-in guide instead.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_STRIP_FILES ON)
# Checked when the package is made, not when the project is configured.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/PaloraPackageCheck.cmake)
file(WRITE ${CMAKE_BINARY_DIR}/PaloraPackageCheck.cmake "
if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER MATCHES \"^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$\")
  message(FATAL_ERROR \"The package needs a maintainer, Name <email>: set DEBFULLNAME and \"
                      \"DEBEMAIL, or -DPALORA_PACKAGE_MAINTAINER=..., and configure again \"
                      \"(now: '\${CPACK_DEBIAN_PACKAGE_MAINTAINER}').\")
endif()
file(STRINGS \"${CMAKE_BINARY_DIR}/changelog.Debian\" top LIMIT_COUNT 1)
if(NOT top MATCHES \"^palora \\\\(\${CPACK_PACKAGE_VERSION}\\\\) \")
  message(FATAL_ERROR \"packaging/changelog.in has no entry for \${CPACK_PACKAGE_VERSION} at its top\")
endif()
")
include(CPack)
