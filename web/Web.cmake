# The browser build's libraries: static, built by scripts/web into its cache (QD_WEB_PREFIX), under
# the same target names the native build gets from find_package and pkg-config, so the folders
# below link the same way on both.

if(NOT QD_WEB_PREFIX)
  message(FATAL_ERROR "the browser build needs -DQD_WEB_PREFIX=<libraries folder>; scripts/web gives it")
endif()
set(web ${QD_WEB_PREFIX})

function(qd_web_library target)
  cmake_parse_arguments(arg "" "" "LIBS;INCLUDES" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  list(TRANSFORM arg_LIBS PREPEND ${web}/lib/)
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${arg_LIBS}"
                                             INTERFACE_INCLUDE_DIRECTORIES "${web}/include;${arg_INCLUDES}")
endfunction()

qd_web_library(SQLite::SQLite3 LIBS libsqlite3.a)
qd_web_library(nlohmann_json::nlohmann_json)
qd_web_library(SDL2::SDL2 LIBS libSDL2.a INCLUDES ${web}/include/SDL2)
qd_web_library(PkgConfig::SDL2_TTF LIBS libSDL2_ttf.a libfreetype.a INCLUDES ${web}/include/SDL2)
qd_web_library(PkgConfig::SDL2_MIXER LIBS libSDL2_mixer.a INCLUDES ${web}/include/SDL2)
qd_web_library(PkgConfig::SPNG LIBS libspng.a libz.a)
qd_web_library(PkgConfig::STB LIBS libstb.a INCLUDES ${web}/include/stb)
qd_web_library(JPEG::JPEG LIBS libjpeg.a)
set(TWEENY_INCLUDE_DIR ${web}/include)

# The game throws and catches (the driver's command errors, the JSON reader): keep exceptions,
# as WebAssembly's own (every current browser has them) rather than emscripten's emulation, which
# calls out to JavaScript around every call that may throw. With -O2 instead of -O3 the program
# went from 4.55 to 4.29 MB at the same frame times; -Os takes it to 3.96 MB but draws a software
# frame 40% slower (scripts/web-figures), and link-time optimisation saves 0.14 MB more at the
# cost of a far longer link.
# The browser has no threads for us, and SDL is ours, never emscripten's own.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sUSE_SDL=0)

# The page: our own index.html loads quizdeck.js, which loads quizdeck.wasm and the packed assets.
function(qd_web_executable target)
  # SDL's audio calls these from its inline JavaScript. A response file keeps their '$' away from
  # the shell.
  file(WRITE ${CMAKE_BINARY_DIR}/web-link.rsp "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['$autoResumeAudioContext','$dynCall']\n")
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ccall','cwrap','UTF8ToString','stringToUTF8','lengthBytesUTF8','addRunDependency','removeRunDependency']"
    "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free','_qd_web_drive','_qd_page_visibility','_qd_page_input','_qd_mirror_press']"
    --pre-js ${CMAKE_SOURCE_DIR}/web/pre.js @${CMAKE_BINARY_DIR}/web-link.rsp
    # The full fonts are fetched after the first frame (WebPage::FetchAssets); scripts/web puts
    # them beside the page.
    --preload-file ${CMAKE_SOURCE_DIR}/assets@/assets --exclude-file ${CMAKE_SOURCE_DIR}/assets/fonts/full)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/pre.js)
endfunction()
