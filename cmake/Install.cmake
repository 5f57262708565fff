# SPDX-License-Identifier: MIT
# What an installation holds besides the program: the desktop entry with the document types
# Tessaro takes ("Open with"), a scalable icon, the AppStream description software centres show,
# the manual page, and the copyright and change log a Debian package carries.

# The release date printed in the generated files: today, or SOURCE_DATE_EPOCH when it is set
# (scripts/package.sh sets it to the date of the last commit).
string(TIMESTAMP TESSARO_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP TESSARO_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)

set(generated ${PROJECT_BINARY_DIR}/data)
configure_file(data/org.example.tessaro.metainfo.xml.in
               ${generated}/org.example.tessaro.metainfo.xml @ONLY)
configure_file(data/tessaro.1.in ${generated}/tessaro.1 @ONLY)
configure_file(data/changelog.in ${generated}/changelog @ONLY)

# Debian keeps manual pages and change logs compressed, without a name or time stamp inside.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
foreach(file tessaro.1 changelog)
    add_custom_command(OUTPUT ${generated}/${file}.gz
                       COMMAND ${GZIP_EXECUTABLE} -9nkf ${generated}/${file}
                       DEPENDS ${generated}/${file}
                       VERBATIM)
    list(APPEND compressed ${generated}/${file}.gz)
endforeach()
add_custom_target(tessaro_compressed_docs ALL DEPENDS ${compressed})

install(FILES data/tessaro.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/tessaro.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${generated}/org.example.tessaro.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${generated}/tessaro.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES data/copyright ${generated}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessaro)
