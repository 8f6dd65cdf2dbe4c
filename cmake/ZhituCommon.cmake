# One INTERFACE target that every library, program and test links: language level, warnings,
# Qt's safety defines and the hardening flags.
add_library(zhitu_common INTERFACE)
target_compile_features(zhitu_common INTERFACE cxx_std_20)
target_compile_options(zhitu_common INTERFACE
    -Wall -Wextra -Wnon-virtual-dtor -Woverloaded-virtual
    $<$<BOOL:${ZHITU_WERROR}>:-Werror>)
target_compile_definitions(zhitu_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_USE_QSTRINGBUILDER
    QT_DISABLE_DEPRECATED_BEFORE=0x060400
    $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>
    _GLIBCXX_ASSERTIONS)
if(ZHITU_SANITIZE)
    target_compile_options(zhitu_common INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(zhitu_common INTERFACE -fsanitize=address,undefined)
endif()

# Line tables only (-g1) in RelWithDebInfo: backtraces and sanitizer reports keep functions
# (inlined ones too), files and lines, while objects, links and a cold build shrink by about a
# fifth. ZHITU_FULL_DEBUG_INFO=ON (or a Debug build) brings back variables for a debugger.
option(ZHITU_FULL_DEBUG_INFO "Full debug information (-g) in RelWithDebInfo builds" OFF)
if(NOT ZHITU_FULL_DEBUG_INFO)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_CXX_FLAGS_RELWITHDEBINFO
        "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")
endif()

# ~50 test programs each link the static layers: lld links them several times faster than the
# default linker, gold about twice as fast. ZHITU_LINKER picks one by hand (bfd, gold, lld).
set(ZHITU_LINKER "" CACHE STRING "Linker passed as -fuse-ld= (empty: lld, else gold, if usable)")
if(ZHITU_LINKER)
    set(zhitu_linkers ${ZHITU_LINKER})
else()
    set(zhitu_linkers lld gold)
endif()
# A target whose property ZHITU_OWN_LINKER is true picks its linker itself.
include(CheckLinkerFlag)
foreach(ld ${zhitu_linkers})
    check_linker_flag(CXX -fuse-ld=${ld} ZHITU_HAVE_LD_${ld})
    if(ZHITU_HAVE_LD_${ld})
        target_link_options(zhitu_common INTERFACE
            $<$<NOT:$<BOOL:$<TARGET_PROPERTY:ZHITU_OWN_LINKER>>>:-fuse-ld=${ld}>)
        break()
    endif()
endforeach()

# zhitu_pack_relocations(TARGET): links a program with GNU ld and its relative relocations packed
# (DT_RELR). The loader then reads a few kilobytes at every start instead of a table of
# 24 bytes per pointer that the program holds. lld writes the packed table without the version
# need that glibc asks for and glibc refuses such a program, so GNU ld links it; where GNU ld or
# the C library cannot do it, the program keeps the common linker and plain relocations.
include(CheckCXXSourceRuns)
function(zhitu_pack_relocations target)
    if(NOT DEFINED ZHITU_HAVE_PACKED_RELOCS)
        set(CMAKE_REQUIRED_LINK_OPTIONS
            -fuse-ld=bfd -pie -Wl,-z,pack-relative-relocs -Wl,--fatal-warnings)
        set(CMAKE_REQUIRED_FLAGS -fPIE)
        check_cxx_source_runs([=[
            static int a, b;
            static int *const table[] = {&a, &b, &a, &b};
            int main() { return table[0] == &a && table[3] == &b ? 0 : 1; }
            ]=] ZHITU_HAVE_PACKED_RELOCS)
    endif()
    if(ZHITU_HAVE_PACKED_RELOCS)
        set_target_properties(${target} PROPERTIES ZHITU_OWN_LINKER ON)
        target_link_options(${target} PRIVATE -fuse-ld=bfd -Wl,-z,pack-relative-relocs)
    endif()
endfunction()
