# Helpers that turn a layer's folders into one library and its tests into one
# test executable. Sources are collected by glob (re-checked at build time), so
# a new file in a topic folder needs no edit here.

set(ORV_WARNINGS -Wall -Wextra -Werror)
# GCC 12's maybe-uninitialized analysis misfires inside the standard library
# once the sanitizers' checks are inlined at -O2: <regex> builds its automaton
# through std::function temporaries that it reports as possibly unset, in code
# of the system headers that only inlining brings into our functions. Under
# the sanitizers it stays a warning; the optimised build, without them, keeps
# it an error for our own code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND (ORV_SANITIZE OR ORV_SANITIZE_THREAD))
  list(APPEND ORV_WARNINGS -Wno-error=maybe-uninitialized)
endif()
# clang's -Wall also warns when a member hides a base class's virtual
# overload; several views deliberately give a name their own meaning
# (a knob's film-strip background, a matrix's cell hit test, a theme's own
# dependents), and GCC's -Wall, which the main builds use, does not warn.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  list(APPEND ORV_WARNINGS -Wno-overloaded-virtual)
endif()
# Tests assign and move objects to themselves on purpose; clang warns on that.
set(ORV_TEST_WARNINGS ${ORV_WARNINGS})
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  list(APPEND ORV_TEST_WARNINGS -Wno-self-assign-overloaded -Wno-self-move)
endif()

# orv_add_layer_library(<name> DIRS <folder>... [EXCLUDE <folder>...])
# Every .cpp/.c below the folders, except those in tests/ folders and in the
# excluded folders (libraries of their own), forms a
# static library. A layer that has no sources yet is an interface library, so
# the targets above it still link. Sets ORV_LINK_KIND for the caller.
function(orv_add_layer_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE" ${ARGN})
  set(sources "")
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c)
    list(FILTER found EXCLUDE REGEX "/tests/")
    foreach(excluded ${ARG_EXCLUDE})
      list(FILTER found EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${excluded}/")
    endforeach()
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${ORV_WARNINGS})
    set(ORV_LINK_KIND PUBLIC PARENT_SCOPE)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    set(ORV_LINK_KIND INTERFACE PARENT_SCOPE)
  endif()
endfunction()

# orv_add_layer_tests(<name> LIBRARY <lib> DIRS <folder>...)
# One GoogleTest executable per library; every case is registered with CTest
# on its own, so each runs in a fresh process.
function(orv_add_layer_tests name)
  cmake_parse_arguments(ARG "" "LIBRARY" "DIRS" ${ARGN})
  set(sources "")
  foreach(dir ${ARG_DIRS})
    # Test folders mirror the topic folders, so the sources are collected from
    # the whole tree below; data/ holds fixtures and modules/ the sources of
    # test bundles, which are built on their own.
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(FILTER found EXCLUDE REGEX "/tests/(.*/)?(data|modules)/")
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  # Every test program carries the leak-report exceptions for the system's
  # font and text libraries, and runs with scratch user folders.
  add_executable(${name} ${sources} ${CMAKE_CURRENT_SOURCE_DIR}/testsupport/leaks/lsansuppressions.cpp
                         ${CMAKE_CURRENT_SOURCE_DIR}/testsupport/userfolders/scratchuserfolders.cpp)
  # Programs on the core library get the program's messenger back after
  # every test (an application's shut-down takes it away).
  if(NOT ARG_LIBRARY STREQUAL "orv_platform")
    target_sources(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/testsupport/messaging/messengerrestore.cpp)
  endif()
  # Whole archive: classes register themselves by name from static records, so
  # an object file that nothing references must still be linked in; the
  # libraries below the tested one too, as the bundle links them (the core's
  # host-class registrars, for one, sit in an object file nothing calls).
  orv_link_whole(${name} ${ARG_LIBRARY})
  orv_link_whole_below(${name} ${ARG_LIBRARY})
  target_link_libraries(${name} PRIVATE orv_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${ORV_TEST_WARNINGS} ${ORV_TEST_OPTIMIZE})
  # Fixtures live in <layer>/tests/data/ and are found through ORV_SOURCE_DIR,
  # which orv_testsupport gives every test source (testsupport/sourcedir.h).
  orv_add_gtests(${name})
endfunction()

# orv_link_whole(<target> <library>)
# Links a layer library whole, so that static class records and load-time
# registrations in otherwise unreferenced object files take effect.
function(orv_link_whole target library)
  get_target_property(kind ${library} TYPE)
  if(kind STREQUAL "STATIC_LIBRARY")
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
  else()
    target_link_libraries(${target} PRIVATE ${library})
  endif()
endfunction()

# orv_link_whole_below(<target> <library>)
# Links the libraries that <library> stands on whole as well (by file, since
# they are already on the link line as ordinary dependencies). Without it a
# program built one object per source misses the load-time registrations of
# object files that nothing references, which a unity batch pulls in by
# chance with its neighbours.
function(orv_link_whole_below target library)
  set(stack orv_instrument orv_engine orv_plugin orv_ui orv_core orv_platform orv_preferences)
  list(FIND stack ${library} index)
  if(library STREQUAL "orv_net")
    # The LAN library stands on the core, beside the toolkit.
    list(FIND stack orv_core index)
  elseif(index EQUAL -1)
    return()
  else()
    math(EXPR index "${index} + 1")
  endif()
  list(SUBLIST stack ${index} -1 below)
  foreach(layer ${below})
    get_target_property(layer_kind ${layer} TYPE)
    if(layer_kind STREQUAL "STATIC_LIBRARY")
      target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,$<TARGET_FILE:${layer}>>")
    endif()
  endforeach()
endfunction()
