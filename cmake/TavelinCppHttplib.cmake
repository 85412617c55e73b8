# cpp-httplib for the simulator and the tests' loopback server, as the imported target
# PkgConfig::CPPHTTPLIB. Debian's libcpp-httplib-dev is a header plus a shared library whose ABI
# depends on the defines its pkg-config file carries. A cross build finds the target's own package
# only (the toolchain file points pkg-config there; scripts/build-windows.sh provides one).
if(NOT TARGET PkgConfig::CPPHTTPLIB)
    find_package(PkgConfig)
    if(PkgConfig_FOUND)
        pkg_check_modules(CPPHTTPLIB QUIET IMPORTED_TARGET GLOBAL cpp-httplib)
    endif()
    if(CMAKE_CROSSCOMPILING)
        tavelin_require(CPPHTTPLIB_FOUND "cpp-httplib for ${CMAKE_SYSTEM_NAME} (a cpp-httplib.pc for the target)"
            "the target's cpp-httplib (scripts/build-windows.sh provides it)")
    else()
        tavelin_require(CPPHTTPLIB_FOUND "cpp-httplib" "pkg-config libcpp-httplib-dev")
    endif()
endif()
