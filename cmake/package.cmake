# The Debian package (scripts/package): the install component "program",
# that is the program, its manual page, desktop entry, AppStream metadata,
# icon and Debian documents; never a test, benchmark or stand-in program.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brindlemark)
set(CPACK_PACKAGE_VENDOR "Brindlemark maintainers")
set(CPACK_PACKAGE_CONTACT "Brindlemark maintainers <maintainers@brindlemark.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "day's news from chosen web sites as one e-book")
set(CPACK_PACKAGE_DESCRIPTION
    "Brindlemark keeps a catalogue of news sites. For each queued site it fetches\n"
    "the index page or feed, collects the day's article links by a dated address\n"
    "prefix, fetches every article, reads its text and builds one e-book: an EPUB\n"
    "written by itself, or a package made by driving an outside converter.\n"
    "It runs from its window or unattended (brindlemark --auto, from cron or a\n"
    "systemd timer).")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};program;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION news)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries it links, found by dpkg-shlibdeps; Qt's platform plugins are
# loaded at run time, so no linked library names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Pictures in WebP and the like; the system's certificates for TLS.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, ca-certificates")
include(CPack)
