# Shared set-up of the three libraries: export header, include layout, install rules.
# Headers are included as <LibName/...>, so the include root is the folder above the library.
function(vantorix_library target)
    cmake_parse_arguments(ARG "" "EXPORT_HEADER;EXPORT_MACRO" "PUBLIC_HEADERS" ${ARGN})
    add_library(VantoRixInfo::${target} ALIAS ${target})
    set_target_properties(${target} PROPERTIES
        VERSION ${PROJECT_VERSION}
        SOVERSION ${PROJECT_VERSION_MAJOR})
    if(UNIX AND NOT APPLE)
        # An installed library finds the libraries it links next to itself: a host's
        # RUNPATH only serves the host's own direct dependencies.
        set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
    endif()
    # <MACRO>_TESTS_EXPORT marks internal helpers the tests call: exported only in a
    # build with tests, so the shipped library's ABI holds the public classes alone.
    string(REPLACE "_EXPORT" "_TESTS_EXPORT" tests_macro ${ARG_EXPORT_MACRO})
    set(tests_export_content "
#ifdef VANTORIX_TESTS_EXPORTS
#  define ${tests_macro} ${ARG_EXPORT_MACRO}
#else
#  define ${tests_macro}
#endif
")
    generate_export_header(${target}
        BASE_NAME ${target}
        EXPORT_MACRO_NAME ${ARG_EXPORT_MACRO}
        EXPORT_FILE_NAME ${CMAKE_CURRENT_BINARY_DIR}/include/${target}/${ARG_EXPORT_HEADER}
        CUSTOM_CONTENT_FROM_VARIABLE tests_export_content)
    if(VANTORIX_BUILD_TESTS)
        # The library and the tests that link it in this tree; never an installed host.
        target_compile_definitions(${target} PUBLIC $<BUILD_INTERFACE:VANTORIX_TESTS_EXPORTS>)
    endif()
    get_filename_component(include_root ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
    target_include_directories(${target} PUBLIC
        $<BUILD_INTERFACE:${include_root}>
        $<BUILD_INTERFACE:${CMAKE_CURRENT_BINARY_DIR}/include>
        $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    install(TARGETS ${target} EXPORT VantoRixInfoTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/include/${target}/${ARG_EXPORT_HEADER}
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${target})
    foreach(header ${ARG_PUBLIC_HEADERS})
        get_filename_component(subdir ${header} DIRECTORY)
        install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${target}/${subdir})
    endforeach()
endfunction()
