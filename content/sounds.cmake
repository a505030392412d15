# Every sound of "gameInfos/Sounds.plist" that has no committed file, synthesised and encoded to
# Ogg Vorbis into the generated resources ("sounds/bgm/NAME.ogg", "sounds/se/NAME.ogg").
set(clubroom_sound_tools ${CMAKE_SOURCE_DIR}/tools/content/sounds)
find_program(CLUBROOM_OGGENC oggenc)
if(NOT CLUBROOM_OGGENC)
  message(FATAL_ERROR "oggenc is missing: install vorbis-tools (scripts/setup)")
endif()

file(GLOB clubroom_sound_scripts CONFIGURE_DEPENDS ${clubroom_sound_tools}/*.py)
file(GLOB_RECURSE clubroom_committed_sounds CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Resources/sounds/*.ogg)

set(clubroom_sound_stamp ${CMAKE_CURRENT_BINARY_DIR}/sounds.stamp)
add_custom_command(
  OUTPUT ${clubroom_sound_stamp}
  COMMAND ${CLUBROOM_CONTENT_PYTHON} -B ${clubroom_sound_tools}/make_sounds.py
          --resources ${CMAKE_SOURCE_DIR}/Resources
          --out-dir ${CLUBROOM_GENERATED_RESOURCES}
  COMMAND ${CMAKE_COMMAND} -E touch ${clubroom_sound_stamp}
  DEPENDS ${clubroom_sound_scripts} ${CMAKE_SOURCE_DIR}/Resources/gameInfos/Sounds.plist
          ${clubroom_committed_sounds}
  COMMENT "Sounds: synthesising and encoding the music and effects"
  VERBATIM)
add_custom_target(content_sounds DEPENDS ${clubroom_sound_stamp})
add_dependencies(content content_sounds)
