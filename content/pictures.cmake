# Pictures and sprite-frame atlases, drawn by tools/content/pictures from the tables that name them.
set(pictures_tools ${CMAKE_SOURCE_DIR}/tools/content)
file(GLOB pictures_sources CONFIGURE_DEPENDS
     ${pictures_tools}/pictures/*.py ${pictures_tools}/pictures/*.json ${pictures_tools}/atlas.py)
file(GLOB pictures_tables CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Resources/gameInfos/*.plist)
set(pictures_stamp ${CMAKE_CURRENT_BINARY_DIR}/pictures.stamp)

add_custom_command(
  OUTPUT ${pictures_stamp}
  COMMAND ${CLUBROOM_CONTENT_PYTHON} ${pictures_tools}/pictures/build.py
          --resources ${CMAKE_SOURCE_DIR}/Resources
          --out ${CLUBROOM_GENERATED_RESOURCES}
          --stamp ${pictures_stamp}
  DEPENDS ${pictures_sources} ${pictures_tables}
  COMMENT "Drawing pictures and packing atlases"
  VERBATIM)
add_custom_target(content_pictures DEPENDS ${pictures_stamp})
add_dependencies(content content_pictures)
