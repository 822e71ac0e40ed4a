# The browser build's dependencies: the libraries web/deps.sh built with emcc into ZRV_WEB_PREFIX, under the
# same target names as the native packages give, so the layers link them the same way.
set(ZRV_WEB_PREFIX "$ENV{ZRV_WEB_PREFIX}" CACHE PATH "Where web/deps.sh installed the browser libraries")
if(NOT EXISTS "${ZRV_WEB_PREFIX}/lib/libBulletDynamics.a")
    message(FATAL_ERROR "No browser libraries in '${ZRV_WEB_PREFIX}': run scripts/web.sh, which builds them "
                        "with web/deps.sh and passes ZRV_WEB_PREFIX.")
endif()

# The game throws and catches (emcc ignores exceptions unless told).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Every object of the page shares one memory with the save thread's worker.
set(THREADS_PREFER_PTHREAD_FLAG ON)
add_library(Threads::Threads INTERFACE IMPORTED)
target_compile_options(Threads::Threads INTERFACE -pthread)
target_link_options(Threads::Threads INTERFACE -pthread)

function(zrv_web_library target)
    cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES;DEPS" ${ARGN})
    add_library(${target} INTERFACE IMPORTED)
    set(includes)
    foreach(dir ${ARG_INCLUDES})
        list(APPEND includes ${ZRV_WEB_PREFIX}/include/${dir})
    endforeach()
    set(libs)
    foreach(lib ${ARG_LIBS})
        list(APPEND libs ${ZRV_WEB_PREFIX}/lib/lib${lib}.a)
    endforeach()
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                                               INTERFACE_LINK_LIBRARIES "${libs};${ARG_DEPS}")
endfunction()

zrv_web_library(PkgConfig::GMPXX LIBS gmpxx gmp INCLUDES .)
zrv_web_library(PkgConfig::BULLET LIBS BulletDynamics BulletCollision LinearMath INCLUDES bullet)
zrv_web_library(PkgConfig::SDL2 LIBS SDL2 INCLUDES SDL2 DEPS Threads::Threads)
zrv_web_library(PkgConfig::SDL2_MIXER LIBS SDL2_mixer INCLUDES SDL2 DEPS PkgConfig::SDL2)
zrv_web_library(PkgConfig::IMGUI LIBS imgui stb INCLUDES imgui imgui/backends DEPS PkgConfig::SDL2)
zrv_web_library(fmt::fmt LIBS fmt INCLUDES .)
zrv_web_library(nlohmann_json::nlohmann_json INCLUDES .)
zrv_web_library(CLI11::CLI11 INCLUDES .)

# The browser has no libcurl (downloads go through its fetch) and no epoxy (WebGL2 is OpenGL ES 3.0).
set(ZRV_NET_LIBRARIES)
set(ZRV_GL_LIBRARIES)
