# The chat benchmark opens and posts in real threads of the game on the shipped content.
if(TARGET bench_chat)
  if(TARGET game)
    target_link_libraries(bench_chat PRIVATE game)
    add_dependencies(bench_chat content)
    target_compile_definitions(bench_chat PRIVATE CLUBROOM_RESOURCES="${CMAKE_SOURCE_DIR}/Resources"
                                                  CLUBROOM_GENERATED_RESOURCES="${CLUBROOM_GENERATED_RESOURCES}")
  else()
    set_target_properties(bench_chat PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
