# ccache, when it is installed: a second build of the same code costs little.
find_program(PALORA_CCACHE ccache)
if(PALORA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${PALORA_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${PALORA_CCACHE})
endif()
