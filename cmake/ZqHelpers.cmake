# zq_add_library(NAME SOURCES ... [DEPS ...])
#   One static library per folder, with the project root on the include path and
#   precompiled Qt headers shared through one PCH target.
function(zq_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC zq_qt ${ARG_DEPS})
  zq_use_pch(${name})
endfunction()

# Test and benchmark programs are linked without debug information (ZQ_TEST_DEBUG_INFO).
function(zq_strip_debug_info target)
  if(NOT ZQ_TEST_DEBUG_INFO)
    target_link_options(${target} PRIVATE -Wl,--strip-debug)
  endif()
endfunction()

function(zq_use_pch target)
  if(TARGET zq_pch)
    target_precompile_headers(${target} REUSE_FROM zq_pch)
  endif()
endfunction()

# zq_add_test(NAME SOURCES ... [DEPS ...] [LABELS ...] [DESKTOP gtest-filter])
#   One gtest executable; every case is registered with ctest. A test with the
#   label "pg" runs again against PostgreSQL when ZQ_TEST_PG is set. The cases DESKTOP
#   names (a gtest filter) run once more as NAME_desktop, labelled "desktop", on an X
#   server with a window manager of their own (scripts/on-desktop).
function(zq_add_test name)
  if(NOT ZQ_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "DESKTOP" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE zq_qt Qt6::Test zq_test_support ${ARG_DEPS} GTest::gtest)
  zq_use_pch(${name})
  zq_strip_debug_info(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZQ_TEST_BACKEND=sqlite"
    LABELS "${ARG_LABELS}" TIMEOUT 600)
  if("pg" IN_LIST ARG_LABELS)
    add_test(NAME ${name}_pg COMMAND ${name})
    set_tests_properties(${name}_pg PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZQ_TEST_BACKEND=pg"
      LABELS "pgonly" TIMEOUT 600)
  endif()
  if(ARG_DESKTOP)
    add_test(NAME ${name}_desktop
      COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/on-desktop $<TARGET_FILE:${name}> --gtest_filter=${ARG_DESKTOP})
    set_tests_properties(${name}_desktop PROPERTIES
      ENVIRONMENT "ZQ_TEST_BACKEND=sqlite" LABELS "desktop" TIMEOUT 600)
  endif()
endfunction()

# zq_register_module(LIB): link LIB whole into the program (its windows register themselves).
function(zq_register_module lib)
  set_property(GLOBAL APPEND PROPERTY ZQ_MODULE_LIBS ${lib})
endfunction()
