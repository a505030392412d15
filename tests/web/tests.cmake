# The page tests: the web build's page in Debian's headless Chromium (node's test runner with
# puppeteer-core). The screenshots are compared with the native driver's, so the native build
# (build/ci) is named too.
if(NOT EMSCRIPTEN)
  return()
endif()
find_program(CLUBROOM_NODE node REQUIRED)
set(CLUBROOM_NATIVE_E2E ${CMAKE_SOURCE_DIR}/build/ci/tests/clubroom_e2e CACHE FILEPATH "the native driver for the screenshots")
file(GLOB page_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.test.mjs)
foreach(t IN LISTS page_tests)
  get_filename_component(name ${t} NAME_WE)
  string(REPLACE ".test" "" name ${name})
  add_test(NAME web.${name} COMMAND ${CLUBROOM_NODE} --test --test-reporter=spec ${t})
  set_tests_properties(web.${name} PROPERTIES TIMEOUT 900
    ENVIRONMENT "CLUBROOM_PAGE=${CLUBROOM_PAGE};CLUBROOM_E2E=${CMAKE_SOURCE_DIR}/tests/e2e;CLUBROOM_NATIVE_E2E=${CLUBROOM_NATIVE_E2E};CLUBROOM_WORK=${CMAKE_CURRENT_BINARY_DIR}/web-work")
endforeach()
