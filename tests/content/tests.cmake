# The atlas packer's own test: Debian's python with PIL, no build products needed.
add_test(NAME content_atlas_packer
         COMMAND ${CLUBROOM_CONTENT_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/atlas_test.py)
set_tests_properties(content_atlas_packer PROPERTIES TIMEOUT 120)
