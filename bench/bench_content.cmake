# The content benchmark reads the shipped tables through the game.
if(TARGET bench_content)
  if(TARGET game)
    target_link_libraries(bench_content PRIVATE game)
    add_dependencies(bench_content content)
    target_compile_definitions(bench_content PRIVATE CLUBROOM_RESOURCES="${CMAKE_SOURCE_DIR}/Resources"
                                                  CLUBROOM_GENERATED_RESOURCES="${CLUBROOM_GENERATED_RESOURCES}")
  else()
    set_target_properties(bench_content PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
