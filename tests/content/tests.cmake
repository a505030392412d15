# Tests of the content tools: Debian's python with PIL, no build products needed.
add_test(NAME content_atlas_packer
         COMMAND ${CLUBROOM_CONTENT_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/atlas_test.py)
add_test(NAME content_pictures_tables
         COMMAND ${CLUBROOM_CONTENT_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/pictures_test.py)
set_tests_properties(content_atlas_packer content_pictures_tables PROPERTIES TIMEOUT 120)
