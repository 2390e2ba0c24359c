# Warnings on for every target of the project, and the sanitizers when asked for.
add_compile_options(-Wall -Wextra -Wshadow)
if(TF_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
