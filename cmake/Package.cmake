# The Debian package: `cmake --build build --target package` writes
# build/vellox_VERSION_ARCH.deb with everything `cmake --install` places,
# under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "viewer and converter for RIPscrip scenes and ANSI/WWIV text")
# The long description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vellox shows RIPscrip scenes (the vector graphics, icons, buttons and mouse
fields that bulletin-board systems sent to graphical terminals) and text with
ANSI escape sequences and WWIV colour codes, exactly as a 1990s terminal drew
them on a 640x350, 16-colour EGA screen.
.
The package holds the desktop viewer vellox, the PNG renderer vellox-render,
a thumbnailer for file managers, the file types, man pages, bash completion
and stroked fonts made from the public-domain Hershey glyphs.")
set(VELLOX_PACKAGE_MAINTAINER "Vellox developers <vellox@localhost>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELLOX_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The runtime libraries come from what the programs link, as dpkg-shlibdeps
# finds them; without it, the Debian 12 packages the build uses. A call's
# libraries are loaded when it is made (platform/net/call_libraries.cpp), so
# dpkg-shlibdeps cannot see them: they are named here, with the least
# versions it found when the programs linked them.
set(VELLOX_CALL_DEPENDS "libssh-4 (>= 0.8.4), libtelnet2")
find_program(VELLOX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VELLOX_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # CPack adds what dpkg-shlibdeps finds to these.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS ${VELLOX_CALL_DEPENDS})
else()
    set(depends "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 12), libpng16-16 (>= 1.6.2)")
    string(APPEND depends ", ${VELLOX_CALL_DEPENDS}")
    if(VELLOX_BUILD_SDL)
        string(APPEND depends ", libsdl2-2.0-0 (>= 2.0.18)")
    endif()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS ${depends})
endif()
# What features load when they are used: packs read by libarchive, files
# sent and received in a call by lrzsz's rz and sz.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libarchive13, lrzsz")
include(CPack)
