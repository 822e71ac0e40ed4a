# Project-wide compile settings, applied to our own targets only.
add_library(zrv_options INTERFACE)
target_compile_options(zrv_options INTERFACE -Wall -Wextra -Wpedantic)
if(ZRV_WERROR)
    target_compile_options(zrv_options INTERFACE -Werror)
endif()
if(ZRV_SANITIZE)
    target_compile_options(zrv_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=undefined)
    target_link_options(zrv_options INTERFACE -fsanitize=address,undefined)
endif()
