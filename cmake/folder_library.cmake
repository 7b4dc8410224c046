# One static library per source folder, placed on a level of the dependency order:
#
#   1  link/, the screen model (display/)
#   2  fonts (text/), usb/, sim/
#   3  wave/, measure/, text/menu/
#   4  the engine (display/engine/)
#   5  export/
#   6  history/, remote/ (both on export/)
#   10-13  app/ (see app/CMakeLists.txt), 14 main.cpp
#
#   glintdeck_folder_library(<name> LEVEL <n> FOLDERS <folder>... [LINKS <target>...]
#                            [FACES <header>...])
#
# A library may link only libraries of its own level or below, declared before it;
# configuring fails on a link upwards. Every library also gets <name>_link_check, a program that takes in all of the
# library's objects and nothing but the libraries it declares, so a call from a lower level
# into a higher one fails to link even when a program that links everything would hide it.
# Includes are checked too (the include_levels test): no file includes a header of a higher
# level. FACES names headers that live outside the library's folders but belong to it
# (display/refresh_engine.h, the engine's face). New folders add one line to the top
# CMakeLists.txt and one to GLINTDECK_CORE_LIBRARIES.
include(${CMAKE_CURRENT_LIST_DIR}/glob_folder.cmake)

function(glintdeck_folder_library name)
  cmake_parse_arguments(ARG "" "LEVEL" "FOLDERS;LINKS;FACES" ${ARGN})
  if(NOT ARG_LEVEL OR NOT ARG_FOLDERS)
    message(FATAL_ERROR "glintdeck_folder_library(${name}): LEVEL and FOLDERS are required")
  endif()
  foreach(dep ${ARG_LINKS})
    # Libraries are declared from the bottom up, so one of ours not declared yet stands
    # higher (or is misspelt).
    if(dep MATCHES "^glintdeck_" AND NOT TARGET ${dep})
      message(FATAL_ERROR "${name} (level ${ARG_LEVEL}) links ${dep}, which is not declared "
                          "below it: dependencies run from the bottom up only")
    endif()
    if(TARGET ${dep})
      get_target_property(dep_level ${dep} GLINTDECK_LEVEL)
      if(dep_level AND dep_level GREATER ARG_LEVEL)
        message(FATAL_ERROR "${name} (level ${ARG_LEVEL}) links ${dep} (level ${dep_level}): "
                            "dependencies run from the bottom up only")
      endif()
    endif()
  endforeach()

  glintdeck_sources(sources ${ARG_FOLDERS})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  set_target_properties(${name} PROPERTIES GLINTDECK_LEVEL ${ARG_LEVEL})
  # clang checks the GUARDED_BY / REQUIRES annotations of link/thread_annotations.h.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${name} PRIVATE -Wthread-safety)
  endif()

  glintdeck_folder_level(${ARG_LEVEL} ${ARG_FOLDERS} ${ARG_FACES})

  add_executable(${name}_link_check ${CMAKE_SOURCE_DIR}/cmake/link_check_main.cpp)
  target_link_libraries(${name}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
endfunction()

# Records the level of folders (or single headers) for the include_levels test; for code
# that is not a folder library, such as app/.
function(glintdeck_folder_level level)
  foreach(path ${ARGN})
    set_property(GLOBAL APPEND PROPERTY GLINTDECK_FOLDER_LEVELS "${path}=${level}")
  endforeach()
endfunction()

# The include_levels test over every folder recorded so far.
function(glintdeck_add_include_levels_test)
  get_property(levels GLOBAL PROPERTY GLINTDECK_FOLDER_LEVELS)
  string(REPLACE ";" "," levels "${levels}")
  add_test(NAME include_levels
           COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} "-DLEVELS=${levels}"
                   -P ${CMAKE_SOURCE_DIR}/cmake/check_include_levels.cmake)
  set_tests_properties(include_levels PROPERTIES LABELS layout)

  # The same check over a tree of one file, export/ including a header of history/ (one
  # level up): it must name that include.
  set(probe ${CMAKE_BINARY_DIR}/include_levels_probe)
  file(WRITE ${probe}/export/sideways_probe.cpp "#include \"history/history_budget.h\"\n")
  add_test(NAME include_levels_refuses_sideways
           COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${probe} "-DLEVELS=${levels}"
                   -P ${CMAKE_SOURCE_DIR}/cmake/check_include_levels.cmake)
  set_tests_properties(include_levels_refuses_sideways PROPERTIES LABELS layout
    PASS_REGULAR_EXPRESSION "export/sideways_probe.cpp \\(level 5\\) includes history/history_budget.h[ \n]+\\(level 6\\)")
endfunction()
