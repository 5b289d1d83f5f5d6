# How every target is built, and the few functions with which the folders declare theirs.
# A target's sources are the .cpp files of its FOLDERS (its own folder when neither FOLDERS nor SOURCES is given).

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)

# bin/ is the program folder; a copy of it runs from anywhere. Its files are linked as they are installed, finding one
# another through $ORIGIN alone: an empty entry in a search path, as CMake leaves where it means to rewrite the path at
# install time, would load a library from whatever folder the program is started in.
set(MIRVALE_PROGRAM_FOLDER ${PROJECT_BINARY_DIR}/bin)
set(MIRVALE_INSTALL_FOLDER lib/mirvale)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_INSTALL_RPATH $ORIGIN)
# What names no component of its own belongs to the phone.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME phone)

function(mirvale_in_program_folder target)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL EXECUTABLE)
        set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${MIRVALE_PROGRAM_FOLDER})
    else()
        set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${MIRVALE_PROGRAM_FOLDER})
    endif()
    set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
    install(TARGETS ${target} DESTINATION ${MIRVALE_INSTALL_FOLDER})
endfunction()

find_program(MIRVALE_CCACHE ccache)
if(MIRVALE_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${MIRVALE_CCACHE})
endif()
find_program(MIRVALE_MOLD mold)
if(MIRVALE_MOLD)
    add_link_options(-fuse-ld=mold)
endif()

include_directories(${PROJECT_SOURCE_DIR})
add_compile_definitions(QT_NO_KEYWORDS)
add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Werror -Wno-missing-field-initializers
                    -fno-semantic-interposition)
if(CMAKE_CXX_COMPILER_ID STREQUAL GNU)
    # GCC 12 raises these falsely inside std::string and std::optional when it optimises.
    add_compile_options(-Wno-restrict -Wno-maybe-uninitialized)
endif()
add_link_options(LINKER:--as-needed)

# The optimised build is the one that is tested and packaged, so it takes what Debian's own packages are built with:
# stack protector, FORTIFY, format checks, relro and BIND_NOW, and source paths that the binaries do not keep. PIE is
# the compiler's default. Debug information is left out, as the packages would strip it.
option(MIRVALE_DEBIAN_FLAGS "Build with the hardening flags that dpkg-buildflags gives Debian's packages" OFF)
if(MIRVALE_DEBIAN_FLAGS)
    find_program(MIRVALE_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(COMMAND env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${MIRVALE_DPKG_BUILDFLAGS} --get ${kind}
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                        COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        list(REMOVE_ITEM flags -g)
        if(kind STREQUAL LDFLAGS)
            add_link_options(${flags})
        else()
            add_compile_options(${flags})
        endif()
    endforeach()
endif()

if(MIRVALE_SANITIZERS)
    add_compile_options(-fsanitize=${MIRVALE_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${MIRVALE_SANITIZERS})
endif()

function(mirvale_fill_target target visibility)
    cmake_parse_arguments(arg "STATIC;GUI;HEAVY" "" "FOLDERS;SOURCES;LINK;PRIVATE_LINK" ${ARGN})
    if(NOT arg_FOLDERS AND NOT arg_SOURCES)
        set(arg_FOLDERS .)
    endif()
    foreach(folder ${arg_FOLDERS})
        file(GLOB found CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${folder}/*.cpp)
        list(APPEND arg_SOURCES ${found})
    endforeach()
    target_sources(${target} PRIVATE ${arg_SOURCES})
    target_link_libraries(${target} ${visibility} ${arg_LINK} PRIVATE ${arg_PRIVATE_LINK})
endfunction()

# mirvale_library(<name> [STATIC] [FOLDERS ...] [SOURCES ...] [LINK ...] [PRIVATE_LINK ...])
function(mirvale_library name)
    if(STATIC IN_LIST ARGN)
        add_library(${name} STATIC)
    else()
        add_library(${name} SHARED)
        # Without a define of its own, its objects are those of a static copy too (mirvale_static_twin).
        set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
        mirvale_in_program_folder(${name})
    endif()
    mirvale_fill_target(${name} PUBLIC ${ARGN})
endfunction()

# A static copy of a shared library and of the libraries of ours that it links, for a program that must run whatever
# state the program folder is in. Call it after the library is complete.
function(mirvale_static_twin name)
    # Every target is built position-independent, so the library's own objects serve, compiled once.
    add_library(${name}Static STATIC $<TARGET_OBJECTS:${name}>)
    foreach(property COMPILE_DEFINITIONS INTERFACE_COMPILE_DEFINITIONS)
        get_target_property(values ${name} ${property})
        if(values)
            set_property(TARGET ${name}Static PROPERTY ${property} ${values})
        endif()
    endforeach()
    get_target_property(links ${name} LINK_LIBRARIES)
    foreach(link ${links})
        if(TARGET ${link}Static)
            set(link ${link}Static)
        endif()
        target_link_libraries(${name}Static PUBLIC ${link})
    endforeach()
endfunction()

# mirvale_program(<name> [FOLDERS ...] [SOURCES ...] [LINK ...])
function(mirvale_program name)
    add_executable(${name})
    mirvale_in_program_folder(${name})
    mirvale_fill_target(${name} PRIVATE ${ARGN})
endfunction()

# mirvale_test(<name> [GUI] [HEAVY] [FOLDERS ...] [SOURCES ...] [LINK ...]); a GUI test has a display of its own.
# A HEAVY test runs several programs at once, so it gets more time and fewer run side by side, and starts first.
function(mirvale_test name)
    add_executable(${name})
    mirvale_fill_target(${name} PRIVATE ${ARGN})
    if(GUI IN_LIST ARGN)
        target_link_libraries(${name} PRIVATE test_gui_main)
    else()
        target_link_libraries(${name} PRIVATE test_main)
    endif()
    if(HEAVY IN_LIST ARGN)
        mirvale_time_limit(limits 600 PROCESSORS 2 COST 100)
    else()
        mirvale_time_limit(limits 180)
    endif()
    # The headers that nearly every test reads, read once a test program. Only where Clang builds it (the sanitizer
    # builds): GCC 12 raises false warnings through a precompiled header. Without its time, ccache can keep it.
    if(CMAKE_CXX_COMPILER_ID STREQUAL Clang)
        target_precompile_headers(${name} PRIVATE <gmock/gmock.h> <gtest/gtest.h> <QCoreApplication> <QObject>
                                  <QString> <chrono> <functional> <map> <memory> <optional> <string> <thread> <vector>)
        target_compile_options(${name} PRIVATE -Xclang -fno-pch-timestamp)
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${limits})
endfunction()

# mirvale_always_optimised(<source> ...), for sources whose loops touch every byte of a password hash's memory or of a
# picture. Unoptimised, as the sanitizer builds are, they take most of the time of the tests that reach them; optimised,
# the sanitizers still check every access. Called in the folder whose targets build the sources.
function(mirvale_always_optimised)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -O2)
endfunction()

# mirvale_resources(<target> <name> ...), as qt_add_resources takes them. The resources carry no times: those of their
# files differ between two checkouts of one commit, and so would the binaries.
function(mirvale_resources target name)
    qt_add_resources(${target} ${name} ${ARGN} OPTIONS --format-version 1)
endfunction()

# mirvale_time_limit(<variable> <seconds> [PROPERTY VALUE ...]) sets the variable to the test properties for a test of
# ours that may run that long, followed by the others given. At its limit the test prints the stacks of all its
# processes and fails; ctest, which would kill it without a word, waits 90 s longer.
function(mirvale_time_limit variable seconds)
    math(EXPR ctest_limit "${seconds} + 90")
    set(${variable} TIMEOUT ${ctest_limit} ENVIRONMENT MIRVALE_TEST_TIME_LIMIT=${seconds} ${ARGN} PARENT_SCOPE)
endfunction()

# mirvale_benchmark(<name> [FOLDERS ...] [SOURCES ...] [LINK ...])
function(mirvale_benchmark name)
    add_executable(${name})
    mirvale_fill_target(${name} PRIVATE ${ARGN})
endfunction()

# Adds every folder below this one that has a CMakeLists.txt.
function(mirvale_add_subfolders)
    file(GLOB lists CONFIGURE_DEPENDS */CMakeLists.txt)
    foreach(list ${lists})
        cmake_path(GET list PARENT_PATH folder)
        add_subdirectory(${folder})
    endforeach()
endfunction()
