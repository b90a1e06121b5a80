# Debian's librecast-dev ships neither a CMake config nor a pkg-config file:
# find the headers and the four libraries by name.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
  list(APPEND RECAST_LIBRARIES ${RECAST_${lib}_LIBRARY})
endforeach()
add_library(RecastDetour::RecastDetour INTERFACE IMPORTED)
set_target_properties(RecastDetour::RecastDetour PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${RECAST_INCLUDE_DIR}"
  INTERFACE_LINK_LIBRARIES "${RECAST_LIBRARIES}")
