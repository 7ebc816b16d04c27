# ASan + UBSan for the whole tree; UB aborts so that ctest sees it as a failure.
if(PALORA_SANITIZE)
  # Line tables are all the reports need; full debug information doubles the compile time.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -O1 -g1)
  add_link_options(-fsanitize=address,undefined)
endif()

# Fuzzing instruments the whole tree for coverage; the targets add the libFuzzer main. UB aborts,
# so that libFuzzer keeps the input as a finding. Without clang only the seed maker is built.
if(PALORA_FUZZ)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()
