# Where the checker is found when the store is held by a shared library: a library of the store
# and the test model that the test loads from copies of it (not a test of its own), and the test,
# which does not link the store, so that every check it asks for runs in a loaded copy.
if(NOT WIN32)
  add_library(objectstore_checker_holder MODULE ${CMAKE_CURRENT_LIST_DIR}/beside/checker_holder.cpp)
  target_link_libraries(objectstore_checker_holder PRIVATE objectstore)
  set_target_properties(objectstore_checker_holder PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/modules
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  mondrel_add_test(objectstore_tst_checker_beside
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/beside/tst_checker_beside.cpp LIBS Qt6::Core ${CMAKE_DL_LIBS})
  target_compile_definitions(objectstore_tst_checker_beside PRIVATE
    CHECKER_HOLDER="$<TARGET_FILE:objectstore_checker_holder>")
  add_dependencies(objectstore_tst_checker_beside objectstore_checker_holder)
endif()
