# Tests are compiled with -Og: they drive the libraries (built -O2) and their own code needs
# no speed, while their sources, many and template-heavy, took a quarter more to compile at -O2.
# Benchmarks keep -O2 (bench/): what they instantiate is part of what they measure.
set(MONDREL_TEST_COMPILE_OPTIONS "$<$<AND:$<CXX_COMPILER_ID:GNU,Clang>,$<NOT:$<CONFIG:Debug>>>:-Og>")

# What every test runs with. glibc fills each block it hands out or takes back with a byte
# pattern (MALLOC_PERTURB_), so that code using memory already freed (a widget deleted inside
# its own event, say) reads garbage and fails at once instead of passing on stale contents.
set(MONDREL_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=Asia/Kolkata;LANG=C.UTF-8;LC_ALL=C.UTF-8;MONDREL_TEST=1;MALLOC_PERTURB_=165")

# One way to register a test: mondrel_add_test(<name> SOURCES <files...> LIBS <targets...>)
# Every test runs offscreen, in a fixed time zone and locale, with its own temporary HOME
# (set up by the test support library or by the test itself), never touching real folders.
function(mondrel_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  target_compile_options(${name} PRIVATE ${MONDREL_TEST_COMPILE_OPTIONS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "${MONDREL_TEST_ENVIRONMENT}")
endfunction()

# Registers one test per tst_*.cpp found directly in <dir>, each linked with <libs>.
# With BATCHED, they are compiled in batches (mondrel_add_batched_tests).
function(mondrel_add_tests_in dir)
  cmake_parse_arguments(ARG "BATCHED" "PREFIX" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/tst_*.cpp)
  string(REPLACE "/" "_" pre "${ARG_PREFIX}")
  if(ARG_BATCHED)
    get_filename_component(parent "${dir}" DIRECTORY)
    mondrel_add_batched_tests(${pre}tests SIZE 6 NAME_ROOT "${parent}" SOURCES ${tests} LIBS ${ARG_LIBS})
    return()
  endif()
  foreach(src ${tests})
    get_filename_component(base ${src} NAME_WE)
    mondrel_add_test(${pre}${base} SOURCES ${src} LIBS ${ARG_LIBS})
  endforeach()
endfunction()

# Registers one test per source like mondrel_add_test, but compiles them several to one
# source (up to SIZE, in path order so a folder's tests go together): the headers they share
# are parsed, and the templates they instantiate alike are compiled, once per batch. Each test
# file is wrapped in a namespace of its own; its #include lines are hoisted above the wrappers
# (so headers are read at file scope), its QTEST_MAIN registers the test under its CTest name
# (tests/support/test_batch.h), and its macros are undefined after it. CTest runs each test
# as before, in a process of its own: `<batch executable> <test name>`.
# A source that defines its own main(), or stands in for a system call (extern "C"), is built on
# its own. NAME_ROOT is the folder the test
# names are made from (the path below it, with '/' as '_').
function(mondrel_add_batched_tests prefix)
  cmake_parse_arguments(ARG "" "SIZE;NAME_ROOT" "SOURCES;LIBS" ${ARGN})
  # The batches are written from the sources' lines (their includes, macros and main): a change
  # of a source configures the build again, so that no batch keeps a stale copy of them.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_SOURCES})
  set(batched)
  foreach(src ${ARG_SOURCES})
    file(STRINGS "${src}" own_main REGEX "^(int main\\(|extern \"C\")")
    file(RELATIVE_PATH rel "${ARG_NAME_ROOT}" "${src}")
    string(REGEX REPLACE "\\.cpp$" "" rel "${rel}")
    string(REPLACE "/" "_" name "${rel}")
    if(own_main)
      mondrel_add_test(${name} SOURCES ${src} LIBS ${ARG_LIBS})
    else()
      list(APPEND batched "${src}")
      set(name_of_${src} ${name})
    endif()
  endforeach()
  list(SORT batched)
  list(LENGTH batched total)
  set(batch_dir "${CMAKE_CURRENT_BINARY_DIR}/${prefix}_batches")
  set(index 0)
  set(group)
  set(seen 0)
  foreach(src ${batched})
    list(APPEND group "${src}")
    math(EXPR seen "${seen} + 1")
    list(LENGTH group in_group)
    if(NOT in_group EQUAL ARG_SIZE AND NOT seen EQUAL total)
      continue()
    endif()
    set(includes)
    set(bodies "")
    foreach(s ${group})
      get_filename_component(dir "${s}" DIRECTORY)
      file(STRINGS "${s}" lines REGEX "^#include[ \t]*[<\"]")
      foreach(line ${lines})
        if(line MATCHES "\\.moc\"")
          continue()
        endif()
        if(line MATCHES "^#include[ \t]*\"([^\"]+)\"")
          set(own "${dir}/${CMAKE_MATCH_1}")
          if(EXISTS "${own}")
            file(RELATIVE_PATH inc "${batch_dir}" "${own}")
            set(line "#include \"${inc}\"")
          endif()
        endif()
        list(APPEND includes "${line}")
      endforeach()
      file(RELATIVE_PATH rel "${batch_dir}" "${s}")
      set(name ${name_of_${s}})
      string(APPEND bodies "\n#define MONDREL_BATCHED_TEST \"${name}\"\nnamespace batched_${name} {\n#include \"${rel}\"\n} // namespace batched_${name}\n#undef MONDREL_BATCHED_TEST\n")
      file(STRINGS "${s}" defines REGEX "^#[ \t]*define[ \t]+[A-Za-z_0-9]+")
      foreach(d ${defines})
        string(REGEX REPLACE "^#[ \t]*define[ \t]+([A-Za-z_0-9]+).*" "\\1" macro "${d}")
        string(APPEND bodies "#undef ${macro}\n")
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES includes)
    list(JOIN includes "\n" include_text)
    set(file "${batch_dir}/${prefix}_${index}.cpp")
    file(RELATIVE_PATH batch_header "${batch_dir}" "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../tests/support/test_batch.h")
    file(CONFIGURE OUTPUT "${file}" CONTENT "// Generated by the build: a batch of tests (see mondrel_add_batched_tests).
#include \"${batch_header}\"
${include_text}
#undef QTEST_MAIN
#undef QTEST_GUILESS_MAIN
#undef QTEST_APPLESS_MAIN
#define QTEST_MAIN(TestObject) MONDREL_BATCHED_MAIN(TestObject, QTEST_MAIN_SETUP())
#define QTEST_GUILESS_MAIN(TestObject) MONDREL_BATCHED_MAIN(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
#define QTEST_APPLESS_MAIN(TestObject) MONDREL_BATCHED_MAIN(TestObject)
${bodies}
int main(int argc, char** argv) { return testsupport::runBatchedTest(argc, argv); }
" @ONLY)
    set(target ${prefix}_${index})
    add_executable(${target} ${file} ${group})
    set_property(TARGET ${target} PROPERTY JOB_POOL_COMPILE mondrel_batches)
    set_source_files_properties(${group} PROPERTIES HEADER_FILE_ONLY ON)
    target_link_libraries(${target} PRIVATE Qt6::Test ${ARG_LIBS})
    target_compile_options(${target} PRIVATE ${MONDREL_TEST_COMPILE_OPTIONS})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    foreach(s ${group})
      set(name ${name_of_${s}})
      add_test(NAME ${name} COMMAND ${target} ${name})
      set_tests_properties(${name} PROPERTIES
        TIMEOUT 300
        ENVIRONMENT "${MONDREL_TEST_ENVIRONMENT}")
    endforeach()
    set(group)
    math(EXPR index "${index} + 1")
  endforeach()
endfunction()
