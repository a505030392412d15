# The busy-frame benchmark draws with SDL's software renderer.
if(TARGET bench_render)
  if(TARGET engine_sdl)
    target_link_libraries(bench_render PRIVATE engine_sdl)
  else()
    set_target_properties(bench_render PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endif()
