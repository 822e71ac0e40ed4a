# Project-wide compile settings, applied to our own targets only.
add_library(zrv_options INTERFACE)
target_compile_options(zrv_options INTERFACE -Wall -Wextra -Wpedantic)
if(ZRV_WERROR)
    target_compile_options(zrv_options INTERFACE -Werror)
endif()
# GCC 12 at -O3 reports -Wrestrict inside std::string's operator+ where there is no overlap (GCC bug
# 105329), which stops the release build; later compilers keep the warning.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(zrv_options INTERFACE -Wno-restrict)
endif()
if(ZRV_SANITIZE)
    target_compile_options(zrv_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=undefined)
    target_link_options(zrv_options INTERFACE -fsanitize=address,undefined)
endif()
# JavaScript inside EM_ASM names its arguments $0, $1: emscripten's own idiom, not a C++ identifier.
if(EMSCRIPTEN)
    target_compile_options(zrv_options INTERFACE -Wno-dollar-in-identifier-extension)
endif()
# The fuzz targets' coverage reaches into every library they link.
if(ZRV_FUZZ)
    target_compile_options(zrv_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(ZRV_TSAN)
    target_compile_options(zrv_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(zrv_options INTERFACE -fsanitize=thread)
endif()
