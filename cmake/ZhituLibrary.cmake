# zhitu_add_layer(NAME DEPS ... [EXCLUDE REGEX]): one static library per layer, built from every
# .cpp/.h below its folder except the paths that match EXCLUDE (a layer without sources yet is an
# INTERFACE target). Layers link downward only; tools/check-layers keeps the includes in the same
# order.
function(zhitu_add_layer name)
    cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    if(ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
    endif()
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(sources)
        file(GLOB_RECURSE all CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
        if(ARG_EXCLUDE)
            list(FILTER all EXCLUDE REGEX "${ARG_EXCLUDE}")
        endif()
        add_library(zhitu_${name} STATIC ${all})
        zhitu_use_pch(zhitu_${name})
        set(scope PUBLIC)
    else()
        add_library(zhitu_${name} INTERFACE)
        set(scope INTERFACE)
    endif()
    target_include_directories(zhitu_${name} ${scope} ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(zhitu_${name} ${scope} zhitu_common ${ARG_DEPS})
endfunction()
