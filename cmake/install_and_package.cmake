# What `make install` puts under the prefix and `make deb` packs: the
# program, its manual page, the README and the licences (in copyright); the desktop entry and
# the icon only where the window backend is built.

include(GNUInstallDirs)

install(TARGETS vorlaine-appgen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The compiler's name and version in .comment serve no one at run time.
find_program(VORLAINE_OBJCOPY NAMES objcopy)
if(VORLAINE_OBJCOPY)
  install(CODE "execute_process(COMMAND ${VORLAINE_OBJCOPY} --remove-section=.comment
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vorlaine-appgen\")")
endif()

# The manual page and the changelog are installed compressed, as man and
# Debian expect them.
set(VORLAINE_MAN_PAGE ${PROJECT_SOURCE_DIR}/man/vorlaine-appgen.1)
set(VORLAINE_MAN_PAGE_GZ ${PROJECT_BINARY_DIR}/man/vorlaine-appgen.1.gz)
add_custom_command(
  OUTPUT ${VORLAINE_MAN_PAGE_GZ}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
  COMMAND gzip -9 -n -c ${VORLAINE_MAN_PAGE} > ${VORLAINE_MAN_PAGE_GZ}
  DEPENDS ${VORLAINE_MAN_PAGE}
  COMMENT "Compressing the manual page")
set(VORLAINE_CHANGELOG_GZ ${PROJECT_BINARY_DIR}/man/changelog.gz)
add_custom_command(
  OUTPUT ${VORLAINE_CHANGELOG_GZ}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/deploy/debian/changelog > ${VORLAINE_CHANGELOG_GZ}
  DEPENDS ${PROJECT_SOURCE_DIR}/deploy/debian/changelog
  COMMENT "Compressing the changelog")
add_custom_target(vorlaine_installed_docs ALL DEPENDS ${VORLAINE_MAN_PAGE_GZ}
                                                      ${VORLAINE_CHANGELOG_GZ})
install(FILES ${VORLAINE_MAN_PAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(VORLAINE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/vorlaine-appgen)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${VORLAINE_DOC_DIR})
# The documents and pictures the README links to, where its links point from
# beside it.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${VORLAINE_DOC_DIR}/docs
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png")
# Debian looks for every licence in this one file: the program's, and the
# font's where the window (which draws with it) is built.
set(VORLAINE_COPYRIGHT ${PROJECT_BINARY_DIR}/copyright)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE VORLAINE_LICENCE_TEXT)
if(TARGET vorlaine_window)
  file(READ ${PROJECT_SOURCE_DIR}/platform/vga/data/LICENSE.font VORLAINE_FONT_LICENCE_TEXT)
  string(APPEND VORLAINE_LICENCE_TEXT
         "\n\nThe font the window and the web page draw with is under its own licence:\n\n"
         "${VORLAINE_FONT_LICENCE_TEXT}")
endif()
file(GENERATE OUTPUT ${VORLAINE_COPYRIGHT} CONTENT "${VORLAINE_LICENCE_TEXT}")
install(FILES ${VORLAINE_COPYRIGHT} DESTINATION ${VORLAINE_DOC_DIR})
# "adress" is a label of the board form, part of the bytes of its form file
# that the group's own tools read: it stays as it is.
install(FILES ${PROJECT_SOURCE_DIR}/deploy/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME vorlaine-appgen)
install(FILES ${VORLAINE_CHANGELOG_GZ} DESTINATION ${VORLAINE_DOC_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/deploy/ssh DESTINATION ${VORLAINE_DOC_DIR}/examples
        USE_SOURCE_PERMISSIONS)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/deploy/board DESTINATION ${VORLAINE_DOC_DIR}/examples
        USE_SOURCE_PERMISSIONS)

if(TARGET vorlaine_window)
  install(FILES ${PROJECT_SOURCE_DIR}/deploy/desktop/vorlaine-appgen.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/deploy/desktop/vorlaine-appgen.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# `make deb`: a Debian package of the same files under /usr, its library
# dependencies found by dpkg-shlibdeps (Debian's dpkg-dev).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlaine-appgen)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the vorlaine-appgen authors")
set(CPACK_PACKAGE_CONTACT "the vorlaine-appgen authors <appgen@vorlaine.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "application form generator of the vorlaine art group")
# The long description below the summary line; one string, since CMake
# would cut a list at its semicolons.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "A full-screen, PC text-mode program in which a prospective member of the\n"
       "art group (an artist, a board operator or a site operator) picks one of\n"
       "seven forms from a light-bar menu and fills it in. Every marked form is\n"
       "then written to a plain text file to be sent to the group's recruiter.\n"
       "It runs in any terminal of at least 80x24, in a desktop window, and can\n"
       "be offered to applicants over ssh.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET vorlaine_window)
  # The window loads SDL2 when it opens; a terminal run does without it.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl2-2.0-0")
endif()
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
