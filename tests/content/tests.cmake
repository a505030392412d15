# The atlas packer's own test: Debian's python with PIL, no build products needed.
add_test(NAME content_atlas_packer
         COMMAND ${CLUBROOM_CONTENT_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/atlas_test.py)
set_tests_properties(content_atlas_packer PROPERTIES TIMEOUT 120)

# The font and sound tools, and the files the build made from them (the content target builds
# them before the tests run).
foreach(clubroom_content_test font sounds)
  add_test(NAME content_${clubroom_content_test}
           COMMAND ${CLUBROOM_CONTENT_PYTHON} -B ${CMAKE_CURRENT_LIST_DIR}/${clubroom_content_test}_test.py)
  set_tests_properties(content_${clubroom_content_test} PROPERTIES TIMEOUT 300
                       ENVIRONMENT "CLUBROOM_GENERATED_RESOURCES=${CLUBROOM_GENERATED_RESOURCES}")
endforeach()
