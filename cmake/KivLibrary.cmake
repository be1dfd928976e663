# One static library per folder. Sources are globbed so that adding a file needs no
# edit here; a subsystem's logic lives in its folder, its windows in its ui/ subfolder.
# A folder that holds no sources yet becomes an interface library, so that its
# dependants link the same way before and after it grows. FILES names the stems
# (file names without .cpp/.h) a library takes from its folder; EXCLUDE names those it
# leaves to another library. LIBS are what its own sources call.
function(kiv_library name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS;FILES;EXCLUDE" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${ARG_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(ARG_FILES)
    list(JOIN ARG_FILES "|" stems)
    list(FILTER sources INCLUDE REGEX "/(${stems})\\.cpp$")
    list(FILTER headers INCLUDE REGEX "/(${stems})\\.h$")
  endif()
  if(ARG_EXCLUDE)
    list(JOIN ARG_EXCLUDE "|" stems)
    list(FILTER sources EXCLUDE REGEX "/(${stems})\\.cpp$")
    list(FILTER headers EXCLUDE REGEX "/(${stems})\\.h$")
  endif()
  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()
