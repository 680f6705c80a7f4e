# One way to register a test: mondrel_add_test(<name> SOURCES <files...> LIBS <targets...>)
# Every test runs offscreen, in a fixed time zone and locale, with its own temporary HOME
# (set up by the test support library or by the test itself), never touching real folders.
function(mondrel_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=Asia/Kolkata;LANG=C.UTF-8;LC_ALL=C.UTF-8;MONDREL_TEST=1")
endfunction()

# Registers one test per tst_*.cpp found directly in <dir>, each linked with <libs>.
function(mondrel_add_tests_in dir)
  cmake_parse_arguments(ARG "" "PREFIX" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/tst_*.cpp)
  foreach(src ${tests})
    get_filename_component(base ${src} NAME_WE)
    string(REPLACE "/" "_" pre "${ARG_PREFIX}")
    mondrel_add_test(${pre}${base} SOURCES ${src} LIBS ${ARG_LIBS})
  endforeach()
endfunction()
