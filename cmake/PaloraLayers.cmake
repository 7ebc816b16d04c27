# The layers and what each may include. An include against this order fails the build: every
# library waits for the check, which reads the includes of every source file of the tree.
#
#   core → platform → controls → views, guide → shell → apps/palora
#   launcher on controls → apps/setulan;  writer on core → tools, fuzz
set(PALORA_LAYERS
  "core:core"
  "platform:platform core"
  "controls:controls platform core"
  "views:views controls platform core"
  "guide:guide controls platform core"
  "shell:shell views guide controls platform core"
  "launcher:launcher controls platform core"
  "writer:writer core"
  "apps/palora:apps/palora shell platform"
  "apps/setulan:apps/setulan launcher platform"
  "art:art controls platform core")

file(GLOB_RECURSE PALORA_LAYERED_SOURCES CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/core/*.h ${PROJECT_SOURCE_DIR}/core/*.cpp
     ${PROJECT_SOURCE_DIR}/platform/*.h ${PROJECT_SOURCE_DIR}/platform/*.cpp
     ${PROJECT_SOURCE_DIR}/controls/*.h ${PROJECT_SOURCE_DIR}/controls/*.cpp
     ${PROJECT_SOURCE_DIR}/views/*.h ${PROJECT_SOURCE_DIR}/views/*.cpp
     ${PROJECT_SOURCE_DIR}/guide/*.h ${PROJECT_SOURCE_DIR}/guide/*.cpp
     ${PROJECT_SOURCE_DIR}/shell/*.h ${PROJECT_SOURCE_DIR}/shell/*.cpp
     ${PROJECT_SOURCE_DIR}/launcher/*.h ${PROJECT_SOURCE_DIR}/launcher/*.cpp
     ${PROJECT_SOURCE_DIR}/writer/*.h ${PROJECT_SOURCE_DIR}/writer/*.cpp
     ${PROJECT_SOURCE_DIR}/apps/*.cpp ${PROJECT_SOURCE_DIR}/art/*.h ${PROJECT_SOURCE_DIR}/art/*.cpp)
set(PALORA_LAYER_STAMP ${CMAKE_BINARY_DIR}/layers.checked)
add_custom_command(
  OUTPUT ${PALORA_LAYER_STAMP}
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} "-DLAYERS=${PALORA_LAYERS}"
          -DSTAMP=${PALORA_LAYER_STAMP} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
  DEPENDS ${PALORA_LAYERED_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
  COMMENT "Checking that every layer includes only the layers below it"
  VERBATIM)
add_custom_target(palora_layers DEPENDS ${PALORA_LAYER_STAMP})

# Every library of a layer waits for the check.
function(palora_layer target)
  add_dependencies(${target} palora_layers)
endfunction()
