# ASan + UBSan for the whole tree; UB aborts so that ctest sees it as a failure.
if(PALORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -O1)
  add_link_options(-fsanitize=address,undefined)
endif()

# Fuzzing instruments the whole tree for coverage; the targets add the libFuzzer main.
if(PALORA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()
