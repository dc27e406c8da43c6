# quelvo_add_tests(NAME SOURCES... LIBS ...): one GoogleTest executable per
# library, registered with CTest; the window tests run on the offscreen platform.
function(quelvo_add_tests name)
  if(NOT QUELVO_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} quelvo_testing quelvo_test_main GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    DISCOVERY_TIMEOUT 60)
endfunction()

# quelvo_add_bench(NAME SOURCES... LIBS ...): a Google Benchmark executable,
# built by the bench target only (not by default, not by the tests).
function(quelvo_add_bench name)
  if(NOT QUELVO_BENCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  add_dependencies(bench ${name})
endfunction()
