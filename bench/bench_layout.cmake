# The layout benchmark reads the test atlas and font, as a screen reads its own.
if(TARGET bench_layout)
  target_compile_definitions(bench_layout PRIVATE CLUBROOM_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
endif()
