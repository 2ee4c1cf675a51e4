# The libraries of the browser build, under the names the native build finds them by: SDL2, its image,
# font and sound libraries, freetype and pugixml built by web/build-libs into TT_WEB_PREFIX (linked as
# files: -lSDL2 would pull emscripten's downloading ports back in), header-only libraries from the
# system's include folder, and nothing for what the browser itself provides (fetch, fonts, threads).
set(TT_WEB_PREFIX "${CMAKE_BINARY_DIR}/libs/prefix" CACHE PATH "Where web/build-libs installed the libraries")
set(prefix "${TT_WEB_PREFIX}")

# Only the system's header-only libraries, not the whole of /usr/include next to the browser's C library.
set(headers "${CMAKE_BINARY_DIR}/system-headers")
file(MAKE_DIRECTORY "${headers}")
foreach(dir nlohmann glm)
  if(NOT EXISTS "${headers}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${headers}/${dir}" SYMBOLIC)
  endif()
endforeach()

function(tt_web_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FILES;INCLUDES;LINK")
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(arg_FILES)
    list(TRANSFORM arg_FILES PREPEND "${prefix}/lib/")
    target_link_libraries(${name} INTERFACE ${arg_FILES})
  endif()
  if(arg_INCLUDES)
    target_include_directories(${name} INTERFACE ${arg_INCLUDES})
  endif()
  if(arg_LINK)
    target_link_options(${name} INTERFACE ${arg_LINK})
  endif()
endfunction()

tt_web_library(PkgConfig::SDL2 FILES libSDL2.a INCLUDES "${prefix}/include/SDL2")
tt_web_library(PkgConfig::SDL2_IMAGE FILES libSDL2_image.a)
tt_web_library(PkgConfig::SDL2_TTF FILES libSDL2_ttf.a libfreetype.a)
tt_web_library(PkgConfig::SDL2_MIXER FILES libSDL2_mixer.a)
tt_web_library(PkgConfig::FONTCONFIG)
tt_web_library(pugixml::pugixml FILES libpugixml.a INCLUDES "${prefix}/include")
tt_web_library(nlohmann_json::nlohmann_json INCLUDES "${headers}")
tt_web_library(glm::glm INCLUDES "${headers}")
tt_web_library(CURL::libcurl LINK -sFETCH=1)
tt_web_library(Threads::Threads)

# Coroutines from <experimental/coroutine>, symmetric transfer as wasm tail calls, C++ exceptions.
add_compile_options(-fexceptions -mtail-call -Wno-dollar-in-identifier-extension
  -Wno-deprecated-experimental-coroutine "SHELL:-include ${CMAKE_SOURCE_DIR}/web/compat/Gaps.h")
include_directories(SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")
add_link_options(-fexceptions -mtail-call)
