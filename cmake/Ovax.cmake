# ovax_add_test(NAME name SOURCES ... LIBS ... [QT] [LAUNCHER command ...] [X11_FILTER pattern])
# One gtest program per call, registered with ctest. QT tests get a main()
# that runs them offscreen with a QApplication. LAUNCHER runs the program through
# another one (dbus-run-session -- for a session bus of its own). With X11_FILTER the
# tests the pattern selects run a second time, as name_x11, on a display of their own
# with a real window manager (tests/run_under_x11.sh). Every test runs on a Chinese desktop
# (LC_MESSAGES=zh_CN.UTF-8, on a display LANGUAGE=zh_CN: the program and ovx speak Chinese,
# the C library, which has no such locale here, its own English) unless a test chooses
# English itself.
function(ovax_add_test)
  cmake_parse_arguments(T "QT" "NAME;X11_FILTER" "SOURCES;LIBS;LAUNCHER" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_QT)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} ovax_qt_test_main GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} ovax_test_main GTest::gtest GTest::gmock)
  endif()
  target_include_directories(${T_NAME} PRIVATE ${OVAX_SOURCE_DIR}/tests)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(T_LAUNCHER)
    add_test(NAME ${T_NAME} COMMAND ${T_LAUNCHER} $<TARGET_FILE:${T_NAME}>)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0;LC_MESSAGES=zh_CN.UTF-8")
  if(T_X11_FILTER)
    add_test(NAME ${T_NAME}_x11
      COMMAND ${T_LAUNCHER} ${OVAX_SOURCE_DIR}/tests/run_under_x11.sh $<TARGET_FILE:${T_NAME}>
              --gtest_filter=${T_X11_FILTER})
    set_tests_properties(${T_NAME}_x11 PROPERTIES
      TIMEOUT 300
      ENVIRONMENT "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0;LANGUAGE=zh_CN")
  endif()
endfunction()
