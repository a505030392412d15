# The bitmap font "fonts/main.fnt" and its pages, rendered from WenQuanYi Zen Hei with every
# character that the tables, the layouts and the code's string literals use. The globs match the
# collector's own (tools/content/font/collect_chars.py), so a new or edited text reruns it; the
# generator then renders only when the set of characters has changed.
set(clubroom_font_tools ${CMAKE_SOURCE_DIR}/tools/content/font)
set(clubroom_font_ttf /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc)
if(NOT EXISTS ${clubroom_font_ttf})
  message(FATAL_ERROR "${clubroom_font_ttf} is missing: install fonts-wqy-zenhei (scripts/setup)")
endif()

file(GLOB_RECURSE clubroom_font_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/Resources/*.plist
  ${CMAKE_SOURCE_DIR}/Resources/layouts/*.json
  ${CMAKE_SOURCE_DIR}/Classes/*.cpp
  ${CMAKE_SOURCE_DIR}/Classes/*.h
  ${CMAKE_SOURCE_DIR}/app/*.cpp)
file(GLOB clubroom_font_scripts CONFIGURE_DEPENDS ${clubroom_font_tools}/*.py)

set(clubroom_font_state ${CMAKE_CURRENT_BINARY_DIR}/font)
set(clubroom_font_stamp ${clubroom_font_state}/main.stamp)
add_custom_command(
  OUTPUT ${clubroom_font_stamp}
  COMMAND ${CLUBROOM_CONTENT_PYTHON} -B ${clubroom_font_tools}/make_font.py
          --root ${CMAKE_SOURCE_DIR}
          --out-dir ${CLUBROOM_GENERATED_RESOURCES}/fonts
          --state-dir ${clubroom_font_state}
          --ttf ${clubroom_font_ttf}
  COMMAND ${CMAKE_COMMAND} -E touch ${clubroom_font_stamp}
  DEPENDS ${clubroom_font_scripts} ${clubroom_font_sources} ${clubroom_font_ttf}
  COMMENT "Bitmap font fonts/main.fnt"
  VERBATIM)
add_custom_target(content_font DEPENDS ${clubroom_font_stamp})
add_dependencies(content content_font)
