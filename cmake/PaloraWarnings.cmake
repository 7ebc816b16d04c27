# One place for compiler warnings: every target of ours calls palora_warnings().
function(palora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                         -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
                         -Wimplicit-fallthrough)
  if(PALORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
