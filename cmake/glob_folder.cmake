# Collects the .cpp files of the given top-level folders into OUT. Folders are globbed so
# that adding a source file needs no edit of a shared CMake file.
function(glintdeck_sources OUT)
  set(files "")
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${OUT} ${files} PARENT_SCOPE)
endfunction()
