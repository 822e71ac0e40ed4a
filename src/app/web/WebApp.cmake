# The browser build's executables, from the same front-end sources as the desktop and headless games:
#   zorvane       the page's script and wasm, with the resources and the UI fonts packed beside them, written to
#                 ZRV_WEB_PAGE_DIR together with the page (web/index.html, web/page.js)
#   zorvane-node  the headless game for node (--headless, --autoplay, --report), on the real file system
set(ZRV_WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the page and its files are written")
set(ZRV_WEB_SOURCE ${CMAKE_SOURCE_DIR}/web)
set(ZRV_UI_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(ZRV_UI_BOLD_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

file(GLOB ZRV_APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/headless/*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/desktop/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/web/*.cpp)
list(FILTER ZRV_APP_SOURCES EXCLUDE REGEX "/web/WebMain\\.cpp$")
add_library(zrv_app STATIC ${ZRV_APP_SOURCES})
target_include_directories(zrv_app PUBLIC ${ZRV_LAYER_VIEWS}/app)
target_link_libraries(zrv_app PUBLIC zrv_game CLI11::CLI11 PkgConfig::IMGUI PkgConfig::SDL2)

# Both: WebGL2 only (OpenGL ES 3.0), the save thread as a worker from a pool made at start (a thread
# started later would wait for the main thread to return to the browser), and a fixed heap: memory shared
# with a worker that could grow makes every heap access of the JavaScript glue (each WebGL call) check for
# a moved buffer. 22 cars use under 64 MiB.
set(ZRV_WEB_LINK_OPTIONS
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=0 -sINITIAL_MEMORY=134217728
    -sFETCH=1
    # SDL's Web Audio output resumes its audio context on the first touch, click or key (a file: the
    # names begin with '$', which no build tool passes through a shell unharmed).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${ZRV_WEB_SOURCE}/library-functions.json)

file(GLOB_RECURSE ZRV_RESOURCE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*)
add_executable(zorvane web/WebMain.cpp)
target_link_libraries(zorvane PRIVATE zrv_app)
set_target_properties(zorvane PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZRV_WEB_PAGE_DIR} SUFFIX ".js"
                                         LINK_DEPENDS "${ZRV_RESOURCE_FILES}")
target_link_options(zorvane PRIVATE ${ZRV_WEB_LINK_OPTIONS}
    -sENVIRONMENT=web,worker -sPTHREAD_POOL_SIZE=2 -sEXIT_RUNTIME=0
    -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString']"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/resources@/resources"
    "SHELL:--preload-file ${ZRV_UI_FONT}@/fonts/DejaVuSans.ttf"
    "SHELL:--preload-file ${ZRV_UI_BOLD_FONT}@/fonts/DejaVuSans-Bold.ttf")
add_custom_target(zrv_web_page ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZRV_WEB_PAGE_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZRV_WEB_SOURCE}/index.html ${ZRV_WEB_SOURCE}/page.js
            ${ZRV_WEB_PAGE_DIR}/
    COMMENT "Writing the page to ${ZRV_WEB_PAGE_DIR}")

# The node build runs main() on a worker, so the main thread is free to serve the save thread's file
# writes (every file call of a worker goes through it).
add_executable(zorvane-node main.cpp)
target_link_libraries(zorvane-node PRIVATE zrv_app)
set_target_properties(zorvane-node PROPERTIES SUFFIX ".js")
target_link_options(zorvane-node PRIVATE ${ZRV_WEB_LINK_OPTIONS}
    -sENVIRONMENT=node,worker -sNODERAWFS=1 -sPROXY_TO_PTHREAD=1 -sPTHREAD_POOL_SIZE=3 -sEXIT_RUNTIME=1)
add_dependencies(zorvane-node zrv_resources)
