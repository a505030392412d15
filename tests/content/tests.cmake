# Tests of the content tools: Debian's python with PIL, no build products needed.
add_test(NAME content_atlas_packer
         COMMAND ${CLUBROOM_CONTENT_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/atlas_test.py)
add_test(NAME content_pictures_tables
         COMMAND ${CLUBROOM_CONTENT_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/pictures_test.py)
# The stories' answers decide their endings (tools/content/stories.py on the shipped stories and
# on copies whose answers cannot).
add_test(NAME content_story_endings
         COMMAND ${CLUBROOM_CONTENT_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/stories_test.py)
set_tests_properties(content_atlas_packer content_pictures_tables content_story_endings PROPERTIES TIMEOUT 120)

# The font and sound tools, and the files the build made from them (the content target builds
# them before the tests run).
foreach(clubroom_content_test font sounds)
  add_test(NAME content_${clubroom_content_test}
           COMMAND ${CLUBROOM_CONTENT_PYTHON} -B ${CMAKE_CURRENT_LIST_DIR}/${clubroom_content_test}_test.py)
  set_tests_properties(content_${clubroom_content_test} PROPERTIES TIMEOUT 300
                       ENVIRONMENT "CLUBROOM_GENERATED_RESOURCES=${CLUBROOM_GENERATED_RESOURCES}")
endforeach()

# The content checker as the program runs it: one fault at a time in a copy of the content, and
# the shipped content, which must have no problem.
if(TARGET clubroom)
  add_test(NAME content_checker_mutations
           COMMAND ${CLUBROOM_CONTENT_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/checker_mutations_test.py
                   $<TARGET_FILE:clubroom> ${CMAKE_SOURCE_DIR}/Resources ${CLUBROOM_GENERATED_RESOURCES})
  add_test(NAME content_checker_shipped COMMAND clubroom --check-content)
  set_tests_properties(content_checker_mutations content_checker_shipped PROPERTIES TIMEOUT 300)
  if(CLUBROOM_SANITIZE)
    # Each check takes some twenty times as long there.
    set_tests_properties(content_checker_mutations PROPERTIES ENVIRONMENT CHECKER_SWEEP_EVERY=8)
  endif()
endif()
