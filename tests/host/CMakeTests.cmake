# The host's tests load the test application modules; the exit-code test runs the built
# program itself, and the accessibility test puts the program's own screens into the window.
mondrel_use_test_modules(host_tst_host_window)
mondrel_use_test_modules(host_tst_host_window_accessibility)
target_link_libraries(host_tst_host_window_accessibility PRIVATE app)
mondrel_use_test_modules(host_tst_mondrel_exit_codes)
target_compile_definitions(host_tst_mondrel_exit_codes PRIVATE
  MONDREL_EXECUTABLE="$<TARGET_FILE:mondrel>"
  MONDREL_LIBRARY_PATH="$<TARGET_FILE_DIR:engine>:${MONDREL_DATA_DIR}")
add_dependencies(host_tst_mondrel_exit_codes mondrel)
