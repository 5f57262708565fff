# SPDX-License-Identifier: MIT
# "cpack -G DEB" in a build tree makes tessaro_<version>_<arch>.deb from what the tree installs.
# CPack is used rather than a debian/ folder because the install rules above already say where
# every file goes; dpkg-shlibdeps still computes the libraries the program needs, as Debian's
# own tooling would.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tessaro developers <tessaro@example.org>")
set(CPACK_PACKAGE_DESCRIPTION
    "Tessaro keeps six small button windows on the screen, each bound to one
command-line program (by default the LaTeX compiler platex) and a parameter
pattern. Drop a source file on a window and it runs its program on that file,
in the file's folder. From a window's menu you open the file's folder, a
terminal there, or the log the program wrote.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION tex)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beyond the libraries: the Japanese font the texts are drawn in and xdg-open for folders,
# web pages and mail. Console programs run in a terminal when there is one; Qt's own dialogs
# speak Japanese when its translations are there.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xterm | x-terminal-emulator, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
