# libtolmek-client in the Debian way: the shared library alone in
# libtolmek-client1 (named after its SONAME, libtolmek-client.so.1), the
# header, the link to the library and the pkg-config file for building
# against it in libtolmek-client-dev. Each package has its own copyright
# file and changelog. Included from packaging/CMakeLists.txt, where
# changelog_gz is made.
install(TARGETS tolmek-client LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library
        NAMELINK_COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/include/tolmek/controller_calls.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tolmek COMPONENT development)
# The pkg-config file finds the prefix from where it lies, so that it is
# right in the package (/usr), under /usr/local and under any --prefix.
file(RELATIVE_PATH pc_to_prefix /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/tolmek-client.pc.in ${CMAKE_CURRENT_BINARY_DIR}/tolmek-client.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tolmek-client.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT development)
install(FILES copyright ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/libtolmek-client1
        COMPONENT library)
install(FILES copyright ${changelog_gz} ${PROJECT_SOURCE_DIR}/docs/controller-library.md
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/libtolmek-client-dev COMPONENT development)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL programs library development)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME tolmek)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libtolmek-client1)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libtolmek-client-dev)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_DEPENDS "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libtolmek-client1 (= ${PROJECT_VERSION})")
# The shlibs file that lets other packages depend on the library, and the
# ldconfig trigger (rather than cpack's maintainer scripts calling ldconfig).
set(control_dir ${CMAKE_CURRENT_BINARY_DIR}/libtolmek-client1-control)
file(CONFIGURE OUTPUT ${control_dir}/shlibs CONTENT "libtolmek-client 1 libtolmek-client1 (>= ${PROJECT_VERSION})\n")
file(CONFIGURE OUTPUT ${control_dir}/triggers CONTENT "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${control_dir}/shlibs ${control_dir}/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "Client library of the coil-winding machine's controller
libtolmek-client offers the controller calls of the Tolmek operator program
(MC_OpenEth, MC_Execute, MC_GetRegisters, MC_FlashReadFloats and the others)
over Tolmek's wire protocol, on TCP and on a serial line, to a controller
or to the virtual controller tolmek-sim.")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "Client library of the coil-winding machine's controller (development files)
The C header of the controller calls, tolmek/controller_calls.h, the link
to libtolmek-client and its pkg-config file tolmek-client.pc, for programs
that reach the controller through the library, and the description of the
interface that a maker's client library offers to Tolmek.")
