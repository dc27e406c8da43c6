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

# quelvo_add_unprivileged_run(TARGET): the test program TARGET once more as an
# unprivileged user when the tests run as the superuser (as on CI), so that
# its tests of refused permissions pass or fail for real; skipped, with the
# reason, where that cannot be done.
function(quelvo_add_unprivileged_run target)
  if(NOT QUELVO_TESTS OR NOT TARGET ${target})
    return()
  endif()
  add_test(NAME ${target}_as_unprivileged_user
           COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/run_unprivileged.sh $<TARGET_FILE:${target}>)
  set_tests_properties(${target}_as_unprivileged_user PROPERTIES
    SKIP_RETURN_CODE 77 ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()
