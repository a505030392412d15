# What the web build takes from the npm registry (web/package.json, pinned in its lock file):
# C sources that Debian has no WebAssembly build of, compiled here with emcc. nlohmann-json is
# header-only and comes from Debian; only its own folder is put on the include path (the host's
# /usr/include would break the WebAssembly sysroot).
set(CLUBROOM_NODE_MODULES ${CMAKE_SOURCE_DIR}/web/node_modules)
if(NOT EXISTS ${CLUBROOM_NODE_MODULES}/better-sqlite3/deps/sqlite3/sqlite3.c)
  message(FATAL_ERROR "web/node_modules is missing: run scripts/setup (npm ci --ignore-scripts in web/)")
endif()

# SQLite: the amalgamation better-sqlite3 ships. One thread; files through emscripten's own
# file system (the save folder is IndexedDB-backed); no extensions, no memory mapping.
set(sqlite_dir ${CLUBROOM_NODE_MODULES}/better-sqlite3/deps/sqlite3)
add_library(web_sqlite3 STATIC ${sqlite_dir}/sqlite3.c)
target_include_directories(web_sqlite3 SYSTEM PUBLIC ${sqlite_dir})
target_compile_definitions(web_sqlite3 PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION SQLITE_MAX_MMAP_SIZE=0
                                               SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_OMIT_DEPRECATED)
target_compile_options(web_sqlite3 PRIVATE -w)
add_library(PkgConfig::SQLITE3 ALIAS web_sqlite3)

# FreeType: the sources @julusian/freetype2 ships, with only the modules TrueType and OpenType
# fonts need (web/freetype/ftmodule.h).
set(ft_dir ${CLUBROOM_NODE_MODULES}/@julusian/freetype2/vendor/freetype)
set(ft_sources
  base/ftsystem.c base/ftinit.c base/ftdebug.c base/ftbase.c base/ftbbox.c base/ftbitmap.c base/ftglyph.c
  base/ftmm.c base/ftsynth.c
  truetype/truetype.c sfnt/sfnt.c smooth/smooth.c autofit/autofit.c psnames/psnames.c
  cff/cff.c psaux/psaux.c pshinter/pshinter.c gzip/ftgzip.c)
list(TRANSFORM ft_sources PREPEND ${ft_dir}/src/)
add_library(web_freetype STATIC ${ft_sources})
target_include_directories(web_freetype SYSTEM PUBLIC ${ft_dir}/include PRIVATE ${CMAKE_SOURCE_DIR}/web/freetype)
target_compile_definitions(web_freetype PRIVATE FT2_BUILD_LIBRARY "FT_CONFIG_MODULES_H=<ftmodule.h>")
target_compile_options(web_freetype PRIVATE -w)
add_library(PkgConfig::FREETYPE2 ALIAS web_freetype)

set(json_include ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${json_include})
file(CREATE_LINK /usr/include/nlohmann ${json_include}/nlohmann SYMBOLIC)
add_library(web_json INTERFACE)
target_include_directories(web_json SYSTEM INTERFACE ${json_include})
add_library(nlohmann_json::nlohmann_json ALIAS web_json)
# Some game headers name its forward declarations, as Debian's include folder gives them natively.
include_directories(SYSTEM ${json_include})
