# Test conventions shared by every folder:
#   <name>_test.cpp     plain GoogleTest binary, needs no display
#   <name>_guitest.cpp  GoogleTest binary run under its own Xvfb server (xvfb-run -a)
# kelvra_add_tests(LIBS <targets...> [GUI_MAIN <target>] [WORKING_DIRECTORY <dir>])
# GUI_MAIN replaces gtest_main for the *_guitest binaries (the wx test entry, for example).

set(KELVRA_XVFB_ARGS -a -s "-screen 0 1024x768x24 -noreset")
set(KELVRA_DISPLAY_ENV "GSETTINGS_BACKEND=memory;LIBGL_ALWAYS_SOFTWARE=1;NO_AT_BRIDGE=1")

# Sanitized builds: any report fails the test that hit it (child processes inherit the settings);
# leaks are checked at exit, except those that start inside the system libraries listed in lsan.supp.
set(KELVRA_TEST_ENV "")
if(KELVRA_SANITIZE)
  set(KELVRA_TEST_ENV
      "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1"
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0"
      "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
      # Mesa's software rasteriser draws in the calling thread: the leak checker of GCC 12's
      # runtime crashes ("Tracer caught signal 11") scanning the thread-local storage of its
      # worker threads at exit. The pixels are the same.
      "LP_NUM_THREADS=0")
endif()

function(kelvra_add_tests)
  cmake_parse_arguments(ARG "" "GUI_MAIN;WORKING_DIRECTORY" "LIBS" ${ARGN})
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  file(GLOB unit_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB gui_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_guitest.cpp)
  foreach(src IN LISTS unit_tests)
    get_filename_component(name ${src} NAME_WE)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(target ${folder}_${name})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
    target_compile_definitions(${target} PRIVATE KELVRA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/testdata")
    gtest_discover_tests(${target} WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY} DISCOVERY_TIMEOUT 30
                         PROPERTIES TIMEOUT 300)
    # The discovery would take each setting after the first for a property of its own, so the
    # settings go on its tests in a file of their own that CTest reads after the discovered list.
    if(KELVRA_TEST_ENV)
      set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake)
      file(WRITE ${environment_file}
           "if(${target}_TESTS)\n"
           "  set_tests_properties(\${${target}_TESTS} PROPERTIES ENVIRONMENT \"${KELVRA_TEST_ENV}\")\n"
           "endif()\n")
      set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
    endif()
  endforeach()
  foreach(src IN LISTS gui_tests)
    get_filename_component(name ${src} NAME_WE)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(target ${folder}_${name})
    add_executable(${target} ${src})
    if(ARG_GUI_MAIN)
      target_link_libraries(${target} PRIVATE ${ARG_LIBS} ${ARG_GUI_MAIN} GTest::gtest GTest::gmock)
    else()
      target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
    endif()
    target_compile_definitions(${target} PRIVATE KELVRA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/testdata")
    # One Xvfb server per binary; the lock keeps XTest pointer and keyboard to one test at a time.
    add_test(NAME ${target} COMMAND xvfb-run ${KELVRA_XVFB_ARGS} $<TARGET_FILE:${target}>
             WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY})
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "${KELVRA_DISPLAY_ENV};${KELVRA_TEST_ENV}" RESOURCE_LOCK display
                         TIMEOUT 600)
  endforeach()
endfunction()

# Collects the library sources of the current folder: every .cpp but tests and main.cpp.
function(kelvra_library_sources OUT)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "(_test|_guitest|/main)\\.cpp$")
  set(${OUT} ${sources} PARENT_SCOPE)
endfunction()
