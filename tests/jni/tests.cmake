# The JNI host bridge against a real JVM: Java host classes of our own, compiled here, and one
# test executable that embeds the VM (a process can create only one).
if(TARGET host_jni)
  find_package(Java 17 REQUIRED COMPONENTS Development)
  find_package(JNI REQUIRED COMPONENTS JVM)
  include(UseJava)

  file(GLOB_RECURSE jni_test_java CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/java/*.java)
  set(CMAKE_JAVA_COMPILE_FLAGS --release 17 -Xlint:all -Werror)
  add_jar(jni_test_host SOURCES ${jni_test_java} OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/jni)
  unset(CMAKE_JAVA_COMPILE_FLAGS)
  get_target_property(jni_test_host_jar jni_test_host JAR_FILE)

  file(GLOB jni_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  add_executable(jni_tests ${jni_test_sources})
  target_link_libraries(jni_tests PRIVATE host_jni game JNI::JVM GTest::gtest)
  add_dependencies(jni_tests jni_test_host)
  target_compile_definitions(jni_tests PRIVATE CLUBROOM_JNI_CLASS_PATH="${jni_test_host_jar}"
                                               CLUBROOM_RESOURCES="${CMAKE_SOURCE_DIR}/Resources")
  set(jni_test_environment "")
  if(CLUBROOM_SANITIZE)
    # The JVM takes SIGSEGV for its own null checks and keeps memory until exit.
    set(jni_test_environment "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0")
  endif()
  gtest_discover_tests(jni_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60 ENVIRONMENT "${jni_test_environment}")
endif()
