# One static library per source folder, placed on a level of the dependency order:
#
#   1  link/, the screen model (display/)
#   2  fonts (text/), usb/, sim/
#   3  wave/, measure/, text/menu/
#   4  the engine (display/engine/)
#   5  export/, remote/, history/
#   6  app/
#
#   glintdeck_folder_library(<name> LEVEL <n> FOLDERS <folder>... [LINKS <target>...])
#
# A library may link only libraries of its own level or below; configuring fails on a link
# upwards. Every library also gets <name>_link_check, a program that takes in all of the
# library's objects and nothing but the libraries it declares, so a call from a lower level
# into a higher one fails to link even when a program that links everything would hide it.
# New folders add one line to the top CMakeLists.txt and one to GLINTDECK_CORE_LIBRARIES.
include(${CMAKE_CURRENT_LIST_DIR}/glob_folder.cmake)

function(glintdeck_folder_library name)
  cmake_parse_arguments(ARG "" "LEVEL" "FOLDERS;LINKS" ${ARGN})
  if(NOT ARG_LEVEL OR NOT ARG_FOLDERS)
    message(FATAL_ERROR "glintdeck_folder_library(${name}): LEVEL and FOLDERS are required")
  endif()
  foreach(dep ${ARG_LINKS})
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

  add_executable(${name}_link_check ${CMAKE_SOURCE_DIR}/cmake/link_check_main.cpp)
  target_link_libraries(${name}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
endfunction()
