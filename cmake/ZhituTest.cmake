# zhitu_add_qtest(FILE LIBS ...): one Qt Test file is one test program and one ctest entry.
function(zhitu_add_qtest file)
    cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
    get_filename_component(name ${file} NAME_WE)
    get_filename_component(dir ${file} DIRECTORY)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${dir})
    string(REPLACE "/" "_" prefix "${rel}")
    set(target test_${prefix}_${name})
    add_executable(${target} ${file})
    zhitu_use_pch(${target})
    # The test's moc output is included by the test file itself; this unit stays empty and needs
    # no precompiled header (loading it costs more than compiling the unit).
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    target_link_libraries(${target} PRIVATE zhitu_common zhitu_testsupport Qt6::Test ${ARG_LIBS})
    # QFINDTESTDATA resolves a relative source path (ccache's base folder makes them relative)
    # against this folder: where the compiler ran, the top of the build folder under Ninja.
    set_target_properties(${target} PROPERTIES QT_TESTCASE_BUILDDIR ${CMAKE_BINARY_DIR})
    add_test(NAME ${prefix}/${name} COMMAND ${target})
    # A whole program's limit, for a machine loaded by parallel builds (a web page test crossed
    # 120 s there). A hung test function is ended sooner by Qt Test's own watchdog (300 s each,
    # QTEST_FUNCTION_TIMEOUT).
    set_tests_properties(${prefix}/${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=Asia/Shanghai;LC_ALL=C.UTF-8;ZHITU_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
        TIMEOUT 900
        LABELS "${prefix};${ARG_LABELS}")
endfunction()

# Every tst_*.cpp below the calling folder becomes a test linked with LIBS.
function(zhitu_add_qtests_here)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    foreach(f ${files})
        zhitu_add_qtest(${f} LIBS ${ARG_LIBS})
    endforeach()
endfunction()
