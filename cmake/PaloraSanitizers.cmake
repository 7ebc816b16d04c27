# ASan + UBSan for the whole tree; UB aborts so that ctest sees it as a failure.
if(PALORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
