# End-to-end scripts: every tests/e2e/*.script runs through the headless driver of the real
# program (plus the engine-only "test-scene"), each in a fresh save folder that is also its
# working directory. The window is started under a virtual X server and closed again.
if(TARGET clubroom_app AND TARGET clubroom)
  add_executable(clubroom_e2e ${CMAKE_CURRENT_LIST_DIR}/E2eMain.cpp ${CMAKE_CURRENT_LIST_DIR}/TestScene.cpp)
  target_link_libraries(clubroom_e2e PRIVATE clubroom_app)

  file(GLOB e2e_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.script)
  foreach(script IN LISTS e2e_scripts)
    get_filename_component(name ${script} NAME_WE)
    set(work ${CMAKE_CURRENT_BINARY_DIR}/e2e/${name})
    add_test(NAME e2e.${name}
             COMMAND sh -c "rm -rf '${work}' && mkdir -p '${work}' && cd '${work}' && exec \"$0\" --headless --data-dir . --now 1700000000 --script '${script}'"
                     $<TARGET_FILE:clubroom_e2e>)
    set_tests_properties(e2e.${name} PROPERTIES TIMEOUT 300)
  endforeach()

  # The screen walks (tests/e2e/screens) look at every screen with check-screen on three phone
  # shapes: 16:9, 19.5:9 and 4:3. Each leaves its screenshots in its folder for a person to see.
  file(GLOB screen_walks CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/screens/*.script)
  foreach(script IN LISTS screen_walks)
    get_filename_component(name ${script} NAME_WE)
    foreach(shape 640x1136 1080x2340 1536x2048)
      set(work ${CMAKE_CURRENT_BINARY_DIR}/e2e/screens/${name}/${shape})
      add_test(NAME e2e.screens.${name}.${shape}
               COMMAND sh -c "rm -rf '${work}' && mkdir -p '${work}' && cd '${work}' && exec \"$0\" --headless --data-dir . --now 1700000000 --screen ${shape} --script '${script}'"
                       $<TARGET_FILE:clubroom_e2e>)
      set_tests_properties(e2e.screens.${name}.${shape} PROPERTIES TIMEOUT 300)
    endforeach()
  endforeach()

  add_test(NAME e2e.command_line
           COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/command_line.sh $<TARGET_FILE:clubroom_e2e> ${CMAKE_CURRENT_BINARY_DIR}/e2e/command_line)
  add_test(NAME e2e.window
           COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/window.sh $<TARGET_FILE:clubroom> ${CMAKE_CURRENT_BINARY_DIR}/e2e/window)
  add_test(NAME e2e.startup_errors
           COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/startup_errors.sh $<TARGET_FILE:clubroom> ${CMAKE_SOURCE_DIR}/Resources
                   ${CMAKE_CURRENT_BINARY_DIR}/e2e/startup_errors)
  set_tests_properties(e2e.command_line e2e.window e2e.startup_errors PROPERTIES TIMEOUT 120)
  # Scripted play killed at random instants, four saves ten times each, the save and chat logs
  # checked after every kill (beside the store's own crash test in the engine tests).
  add_test(NAME e2e.game_crash
           COMMAND ${CLUBROOM_CONTENT_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/game_crash_test.py $<TARGET_FILE:clubroom>
                   ${CMAKE_CURRENT_BINARY_DIR}/e2e/game_crash 4 10)
  set_tests_properties(e2e.game_crash PROPERTIES TIMEOUT 300)
  set_tests_properties(e2e.window PROPERTIES SKIP_RETURN_CODE 77)
endif()
if(TARGET backend_tests)
  add_test(NAME e2e.window_backend COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/window_tests.sh $<TARGET_FILE:backend_tests>)
  set_tests_properties(e2e.window_backend PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
endif()
