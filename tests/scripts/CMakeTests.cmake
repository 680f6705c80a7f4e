# The set-up script, run as the test command runs it: on a machine that has everything.
add_test(NAME scripts_tst_setup COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/tst_setup.sh)
