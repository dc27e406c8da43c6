# quelvo_add_tests(NAME [NO_QT] SOURCES... LIBS ...): one GoogleTest executable
# per library, registered with CTest; the window tests run on the offscreen
# platform. NO_QT: a program of plain-core tests, with GoogleTest's own main()
# and the test support that links no Qt.
function(quelvo_add_tests name)
  if(NOT QUELVO_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "NO_QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_NO_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} quelvo_testing_core GTest::gtest_main GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} quelvo_testing quelvo_test_main GTest::gtest GTest::gmock)
  endif()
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
