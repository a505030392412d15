# The content and chat benchmarks run the game's own code on the shipped tables and threads.
foreach(b bench_content bench_chat)
  if(TARGET ${b})
    if(TARGET game)
      target_link_libraries(${b} PRIVATE game)
      add_dependencies(${b} content)
      target_compile_definitions(${b} PRIVATE CLUBROOM_RESOURCES="${CMAKE_SOURCE_DIR}/Resources"
                                              CLUBROOM_GENERATED_RESOURCES="${CLUBROOM_GENERATED_RESOURCES}")
    else()
      set_target_properties(${b} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
  endif()
endforeach()
