# tavelin_install_deployment(PROGRAMS...): after the programs' own install rules, makes the
# installed folder run on a PC without Qt. A native Windows build uses Qt's deployment tool; a
# cross build from Linux has none, so cmake/deploy_windows_folder.cmake assembles the folder from
# what the programs import (read with the target's objdump).
function(tavelin_install_deployment)
    if(WIN32 AND CMAKE_CROSSCOMPILING)
        tavelin_install_cross_deployment(${ARGN})
    elseif(COMMAND qt_generate_deploy_app_script AND (WIN32 OR (UNIX AND NOT APPLE AND Qt6_VERSION VERSION_GREATER_EQUAL 6.5)))
        # The window needs every library the other programs do (Qt 6.3 brought this for Windows,
        # 6.5 for Linux).
        list(GET ARGN 0 window)
        qt_generate_deploy_app_script(TARGET ${window} FILENAME_VARIABLE deploy_script NO_UNSUPPORTED_PLATFORM_ERROR)
        install(SCRIPT ${deploy_script})
    endif()
endfunction()

function(tavelin_install_cross_deployment)
    if(NOT TAVELIN_MINGW_SYSROOT)
        message(FATAL_ERROR "A Windows cross build needs the toolchain file cmake/mingw-w64-x86_64.cmake")
    endif()
    if(NOT CMAKE_OBJDUMP)
        message(FATAL_ERROR "The target's objdump was not found: install binutils-mingw-w64-x86-64")
    endif()
    # Qt's Korean catalog: the target Qt's own, else the host's (.qm files are the same everywhere).
    find_file(TAVELIN_QTBASE_KO_QM qtbase_ko.qm
        PATHS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS} ${QT_HOST_PATH}/share/qt6/translations
        NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    tavelin_require(TAVELIN_QTBASE_KO_QM "Qt's Korean translation (qtbase_ko.qm)" qt6-translations-l10n)
    # The compiler's own runtime DLLs (libstdc++, libgcc_s, winpthread) sit beside its libraries.
    set(runtime_dirs)
    foreach(dll libstdc++-6.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE found
                        OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(IS_ABSOLUTE "${found}")
            get_filename_component(dir "${found}" DIRECTORY)
            get_filename_component(dir "${dir}" REALPATH)
            list(APPEND runtime_dirs "${dir}")
        endif()
    endforeach()
    set(programs)
    foreach(target IN LISTS ARGN)
        list(APPEND programs "$<TARGET_FILE_NAME:${target}>")
    endforeach()
    install(CODE "
        set(TAVELIN_DEPLOY_PROGRAMS \"${programs}\")
        set(TAVELIN_DEPLOY_BIN_DIR \"${CMAKE_INSTALL_BINDIR}\")
        set(TAVELIN_DEPLOY_SEARCH_DIRS \"${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS};${runtime_dirs}\")
        set(TAVELIN_DEPLOY_QT_PLUGINS_DIR \"${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}\")
        set(TAVELIN_DEPLOY_TRANSLATIONS \"${TAVELIN_QTBASE_KO_QM}\")
        set(TAVELIN_DEPLOY_SYSTEM_LIB_DIR \"${TAVELIN_MINGW_SYSROOT}/lib\")
        set(TAVELIN_DEPLOY_OBJDUMP \"${CMAKE_OBJDUMP}\")
        set(TAVELIN_DEPLOY_STRIP \"${CMAKE_STRIP}\")
        include(\"${CMAKE_CURRENT_FUNCTION_LIST_DIR}/deploy_windows_folder.cmake\")
    ")
endfunction()
