# The web program (the `web` preset): clubroom.js and clubroom.wasm with the page around them in
# build/web/page, ready to be served (scripts/play-web).
set(CLUBROOM_PAGE ${CMAKE_BINARY_DIR}/page CACHE INTERNAL "")
file(GLOB web_app_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(clubroom ${web_app_sources})
target_link_libraries(clubroom PRIVATE clubroom_app host_web engine_page)
set_target_properties(clubroom PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CLUBROOM_PAGE})
set(web_exports _main _malloc _free
    _clubroom_audio_unlocked _clubroom_field_committed _clubroom_field_composing _clubroom_field_backspace
    _clubroom_field_enter _clubroom_field_blurred _clubroom_fetch_answered _clubroom_sync_finished
    _clubroom_touch _clubroom_mouse _clubroom_wheel _clubroom_visibility _clubroom_resized
    _clubroom_share_finished _clubroom_run_script _clubroom_scene _clubroom_locate _clubroom_back)
list(JOIN web_exports "," web_exports_list)
target_link_options(clubroom PRIVATE
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -sENVIRONMENT=web -sFILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_FUNCTIONS=[${web_exports_list}]"
  "-sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,ccall,UTF8ToString,stringToUTF8,lengthBytesUTF8,addRunDependency,removeRunDependency]")

# The page around the program: its HTML and scripts, and the content made into the boot pack,
# the pictures and the sounds (tools/web/pack_page.py).
file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/page/*)
set(system_font ${CMAKE_BINARY_DIR}/web-font/system.ttf)
set(content_chars ${CMAKE_BINARY_DIR}/web-font/chars.txt)
add_custom_command(
  OUTPUT ${system_font}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/web-font
  COMMAND ${CLUBROOM_CONTENT_PYTHON} -B ${CMAKE_SOURCE_DIR}/tools/content/font/collect_chars.py
          --root ${CMAKE_SOURCE_DIR} --out ${content_chars}
  COMMAND ${CLUBROOM_CONTENT_PYTHON} -B ${CMAKE_SOURCE_DIR}/tools/web/subset_font.py
          --ttc /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc --chars ${content_chars} --out ${system_font}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/subset_font.py content
  COMMENT "System font for the page, cut down to the characters the game shows"
  VERBATIM)
add_custom_command(
  OUTPUT ${CLUBROOM_PAGE}/manifest.json ${CLUBROOM_PAGE}/boot.pack
  COMMAND ${CLUBROOM_CONTENT_PYTHON} -B ${CMAKE_SOURCE_DIR}/tools/web/pack_page.py
          --content ${CMAKE_SOURCE_DIR}/Resources --content ${CLUBROOM_GENERATED_RESOURCES}
          --system-font ${system_font} --out ${CLUBROOM_PAGE}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/web/pack_page.py ${system_font} content
  COMMENT "Page content: boot pack, pictures, sounds, manifest"
  VERBATIM)
add_custom_target(page_content ALL DEPENDS ${CLUBROOM_PAGE}/manifest.json)
add_custom_target(page_files ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CLUBROOM_PAGE}/page
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/page/index.html ${CLUBROOM_PAGE}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/web/page ${CLUBROOM_PAGE}/page
  COMMAND ${CMAKE_COMMAND} -E remove ${CLUBROOM_PAGE}/page/index.html
  DEPENDS ${page_files}
  COMMENT "Page files")
