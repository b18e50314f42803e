# Helpers that keep the per-folder build files short: a library is every .cpp
# of its folder, a test is every *_test.cpp file.

set(QUILLET_SRC ${CMAKE_SOURCE_DIR}/src)
# The shared corpus of third-party documents, beside the repository.
set(QUILLET_CORPUS_DIR ${CMAKE_SOURCE_DIR}/../shared/corpus)
set_property(GLOBAL PROPERTY QUILLET_CORE_LIBS "")
set_property(GLOBAL PROPERTY QUILLET_QT_LIBS "")

# quillet_core_library(NAME DIR [DEPS ...]): Qt-free static library.
function(quillet_core_library name dir)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${QUILLET_SRC})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${QUILLET_SRC})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY QUILLET_CORE_LIBS ${name})
endfunction()

# quillet_qt_library(NAME DIR [DEPS ...] [EXCLUDE files...]): Qt Widgets static library.
function(quillet_qt_library name dir)
  cmake_parse_arguments(A "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
  foreach(x ${A_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "/${x}$")
  endforeach()
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(NOT cpps)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${QUILLET_SRC})
    target_link_libraries(${name} INTERFACE Qt6::Widgets ${A_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
  target_include_directories(${name} PUBLIC ${QUILLET_SRC})
  target_link_libraries(${name} PUBLIC Qt6::Widgets ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY QUILLET_QT_LIBS ${name})
endfunction()

# quillet_tests(DIR [GUI] LIBS...): each DIR/*_test.cpp becomes a test
# program linked with LIBS, named t_<folder>_<file>. Without GUI it needs no
# display (label core); with GUI it gets a QApplication on the offscreen
# platform (label gui). QUILLET_CORPUS_DIR is the shared corpus of third-party
# documents beside the repository, QUILLET_TEST_DATA this project's fixtures.
# A program that skips (tests/support/TestExit.h) shows as skipped.
function(quillet_tests dir)
  cmake_parse_arguments(A "GUI" "" "" ${ARGN})
  set(libs ${A_UNPARSED_ARGUMENTS})
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  foreach(t ${tests})
    get_filename_component(base ${t} NAME_WE)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${dir})
    string(REPLACE "/" "_" prefix "${rel}")
    set(exe "t_${prefix}_${base}")
    if(A_GUI)
      add_executable(${exe} ${t} ${CMAKE_SOURCE_DIR}/tests/support/QtTestMain.cpp)
      set_target_properties(${exe} PROPERTIES AUTOMOC ON)
      target_link_libraries(${exe} PRIVATE ${libs} Qt6::Widgets Qt6::Test GTest::gtest)
    else()
      add_executable(${exe} ${t} ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
      target_link_libraries(${exe} PRIVATE ${libs} GTest::gtest)
    endif()
    target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${exe} PRIVATE
      QUILLET_CORPUS_DIR="${QUILLET_CORPUS_DIR}"
      QUILLET_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
    add_test(NAME ${exe} COMMAND ${exe})
    set_tests_properties(${exe} PROPERTIES SKIP_RETURN_CODE 77)
    if(A_GUI)
      set_tests_properties(${exe} PROPERTIES LABELS gui ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    else()
      set_tests_properties(${exe} PROPERTIES LABELS core)
    endif()
  endforeach()
endfunction()

# quillet_runs_converter(TEST): the test program TEST runs quillet-convert; it
# gets the converter's path as QUILLET_CONVERT and is built after it, so it
# never runs a stale converter.
function(quillet_runs_converter exe)
  target_compile_definitions(${exe} PRIVATE QUILLET_CONVERT="$<TARGET_FILE:quillet-convert>")
  add_dependencies(${exe} quillet-convert)
endfunction()

# quillet_desktop_tests(DIR LIBS... [ONE_SCREEN names...] [ONE_SCREEN_CASES cases...]):
# each DIR/*_test.cpp becomes a test program that runs on a real X desktop
# (Xvfb with the openbox window manager), once on each screen size: _1920,
# _1280 and _800; the programs named after ONE_SCREEN (file names without
# extension), and the cases named after ONE_SCREEN_CASES (Suite.Name), run
# on the 1920 screen alone. Each run has a server of its own
# (desktop-session alone), so they run side by side. QUILLET_PROGRAM is the
# program's path, for tests that run it. Label: desktop (`ctest -L desktop`
# runs them alone).
function(quillet_desktop_tests dir)
  cmake_parse_arguments(A "" "" "ONE_SCREEN;ONE_SCREEN_CASES" ${ARGN})
  set(qt ${A_UNPARSED_ARGUMENTS})
  set(session ${dir}/desktop-session)
  set(others "")
  if(A_ONE_SCREEN_CASES)
    list(JOIN A_ONE_SCREEN_CASES ":" cases)
    set(others "--gtest_filter=-${cases}")
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  set(widths 1920 1280 800)
  foreach(t ${tests})
    get_filename_component(base ${t} NAME_WE)
    set(exe "t_desktop_${base}")
    add_executable(${exe} ${t} ${CMAKE_SOURCE_DIR}/tests/support/QtTestMain.cpp)
    set_target_properties(${exe} PROPERTIES AUTOMOC ON)
    target_link_libraries(${exe} PRIVATE ${qt} Qt6::Widgets Qt6::Test GTest::gtest)
    target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${exe} PRIVATE QUILLET_PROGRAM="$<TARGET_FILE:quillet>"
                                              QUILLET_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
    add_dependencies(${exe} quillet)
    set(screens 0 1 2)
    if(base IN_LIST A_ONE_SCREEN)
      set(screens 0)
    endif()
    foreach(screen ${screens})
      list(GET widths ${screen} width)
      set(filter "")
      if(NOT screen EQUAL 0)
        set(filter ${others})
      endif()
      add_test(NAME ${exe}_${width}
               COMMAND ${session} alone ${screen} $<TARGET_FILE:${exe}> ${filter})
      set_tests_properties(${exe}_${width} PROPERTIES LABELS desktop TIMEOUT 300
                           SKIP_RETURN_CODE 77)
    endforeach()
  endforeach()
endfunction()

# quillet_test_folders(): every test of the calling folder gets folders of its
# own under <build>/test-folders/<test>/ for what a program keeps of the
# user's: XDG_CONFIG_HOME (Enchant's word lists), XDG_STATE_HOME (recovery
# snapshots), XDG_DATA_HOME, XDG_CACHE_HOME, and QUILLET_SETTINGS_FOLDER for
# the program's Quillet.ini (beside the program in the build folder
# otherwise, where `make run` keeps its own). A test's own ENVIRONMENT takes
# precedence. The folders are made afresh, empty, before each ctest run
# (fixture test_folders; the settings folder the program makes itself) and
# kept after it, to look into. Deferred to the end of the
# folder's CMakeLists.txt, so that tests added anywhere in it get them.
function(quillet_test_folders)
  set(root ${CMAKE_BINARY_DIR}/test-folders)
  get_property(tests DIRECTORY PROPERTY TESTS)
  set(vars XDG_CONFIG_HOME config XDG_STATE_HOME state XDG_DATA_HOME data XDG_CACHE_HOME cache
           QUILLET_SETTINGS_FOLDER settings)
  set(script "file(REMOVE_RECURSE \"${root}\")\n")
  foreach(test ${tests})
    string(APPEND script "file(MAKE_DIRECTORY \"${root}/${test}/config\" \"${root}/${test}/state\" "
                         "\"${root}/${test}/data\" \"${root}/${test}/cache\")\n")
  endforeach()
  file(GENERATE OUTPUT ${root}.cmake CONTENT "${script}")
  add_test(NAME test_folders COMMAND ${CMAKE_COMMAND} -P ${root}.cmake)
  set_tests_properties(test_folders PROPERTIES FIXTURES_SETUP test_folders)
  foreach(test ${tests})
    get_test_property(${test} ENVIRONMENT own)
    set(changes "")
    set(rest ${vars})
    while(rest)
      list(POP_FRONT rest var sub)
      if(NOT "${own}" MATCHES "(^|;)${var}=")
        list(APPEND changes "${var}=set:${root}/${test}/${sub}")
      endif()
    endwhile()
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION ${changes})
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED test_folders)
  endforeach()
endfunction()
