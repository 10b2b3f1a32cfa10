# The Debian package: `cpack -G DEB` in the build folder makes drav_VERSION_ARCH.deb with the
# programs in /usr/bin (they find each other there, beside the running program), the manual
# pages, the bash completion of dravctl and the guide in /usr/share/doc/drav.

# What the package holds besides the programs and manual pages; `cmake --install` puts these
# under its prefix too.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_SOURCE_DIR}/docs/OPERATOR.md
              ${CMAKE_CURRENT_SOURCE_DIR}/packaging/copyright
              ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/packaging/dravctl.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME dravctl)
# The package's changelog names the version it was made for; a new version wants an entry.
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^drav \\(${PROJECT_VERSION}\\) ")
  message(WARNING "packaging/changelog has no entry for version ${PROJECT_VERSION} at its top")
endif()
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(DRAV_PACKAGE_MAINTAINER "DRAV maintainers <maintainers@drav.example>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME drav)
set(CPACK_PACKAGE_VENDOR "DRAV")
set(CPACK_PACKAGE_CONTACT "${DRAV_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the programs link (ncurses, zlib, SQLite, OpenSSL's libcrypto (libssl3),
# GMime, libcurl, the C++ runtime) are found by dpkg-shlibdeps; the programs run nothing else but
# each other, the printer command, the mail program and the password command the operator sets.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Statements by e-mail go to a mail server, or through a local mail program when set so.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion, hledger | ledger, default-mta | mail-transport-agent")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven accounts receivable for small businesses")
# The long description, after the summary line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "DRAV keeps customer accounts, enters charges, payments and credits, applies
recurring and late charges, posts them, prints statements and reports, and
closes periods and years, from menus in an 80x25 colour terminal.
The programs DRAV, DRAVCMU3, DRAVTMU3, DRAVARM3 and DRAVUMU3 share one data
folder in binary, fixed-length records; dravctl makes installations, changes
settings, checks, exports and imports data, keeps snapshots, turns
statements into PDF and e-mails them.")

# Debian compresses the manual pages, the changelog and documents over 4 kB in the package.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianCompress.cmake)

include(CPack)
