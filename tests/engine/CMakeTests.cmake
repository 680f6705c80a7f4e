# Application modules for the tests of the engine and the host: one that behaves as its
# first start argument says, one without the entry. Tests find them through compile
# definitions.
add_library(test_app_module MODULE ${CMAKE_CURRENT_LIST_DIR}/modules/test_app_module.cpp)
target_link_libraries(test_app_module PRIVATE engine Qt6::Widgets)
add_library(test_no_entry_module MODULE ${CMAKE_CURRENT_LIST_DIR}/modules/no_entry_module.cpp)
target_link_libraries(test_no_entry_module PRIVATE Qt6::Core)
set_target_properties(test_app_module test_no_entry_module PROPERTIES
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/modules)

# Every test of the engine and the host may load them.
function(mondrel_use_test_modules target)
  target_compile_definitions(${target} PRIVATE
    TEST_APP_MODULE="$<TARGET_FILE:test_app_module>"
    TEST_NO_ENTRY_MODULE="$<TARGET_FILE:test_no_entry_module>")
  add_dependencies(${target} test_app_module test_no_entry_module)
endfunction()
mondrel_use_test_modules(engine_tst_engine)
