# The program's own pieces: the desktop host, the script driver, the command line.
file(GLOB_RECURSE app_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
if(app_test_sources AND TARGET clubroom_app)
  # The engine-only test scene is shared with the end-to-end scripts.
  add_executable(app_tests ${app_test_sources} ${CMAKE_CURRENT_LIST_DIR}/../e2e/TestScene.cpp)
  target_link_libraries(app_tests PRIVATE clubroom_app GTest::gtest_main)
  gtest_discover_tests(app_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endif()
