# The Debian package "velnou", made by CPack from the build tree:
#   cpack --config build/default/CPackConfig.cmake -B build/default
# It carries the Runtime component only: the programs, their private
# library, the udev rule, the desktop files, the manual and the manual pages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velnou)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The VelnoU developers")
set(CPACK_PACKAGE_CONTACT "The VelnoU developers <velno@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programmer for a 21-key programmable POS keypad")
set(CPACK_PACKAGE_DESCRIPTION
    "VelnoU sets up a programmable 21-key POS keypad over USB: what each key
sends on each of three layers (up to 52 PC key codes, half-second delays or
a layer switch), the magnetic-card reader's three tracks, and the key click
and auto-repeat. Configurations are kept in .dat files.
.
The command-line companion velnoctl reads and writes the same files and the
keypad, for people who program many keypads. Both speak English and
Simplified Chinese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Runtime)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_PACKAGE_NAME velnou)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/velno/velnou")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The private library, for dpkg-shlibdeps to resolve the programs' link to it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/devicelink)
# The window needs a platform plugin, which the Qt libraries only recommend.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Qt's own dialogs in Chinese; the desktop's opener for the manual.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/debian/postinst
    ${PROJECT_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
