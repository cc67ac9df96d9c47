# One library per folder. Plain code links Qt Core (and Gui where a canvas
# needs fonts) but never Widgets; screens get their own target.
#
#   tvr_library(NAME <target> DIR <folder> [QT <components>] [DEPS <targets>])
#
# Sources are every .cpp/.h in <folder> (not recursive).
function(tvr_library)
    cmake_parse_arguments(ARG "" "NAME;DIR" "QT;DEPS" ${ARGN})
    file(GLOB _src CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.h)
    if(NOT _src)
        set(_src ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(${ARG_NAME} STATIC ${_src})
    target_include_directories(${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    foreach(_c IN LISTS ARG_QT)
        target_link_libraries(${ARG_NAME} PUBLIC Qt6::${_c})
    endforeach()
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS})
endfunction()

# A test executable per folder under tests/, with the shared main and support.
function(tvr_test NAME DIR)
    file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${DIR}/*.cpp)
    if(NOT _src)
        return()
    endif()
    add_executable(${NAME} ${_src})
    target_link_libraries(${NAME} PRIVATE tvr_test_support ${ARGN})
    add_test(NAME ${NAME} COMMAND ${NAME})
    set_tests_properties(${NAME} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAVRINO_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output"
        TIMEOUT 600)
endfunction()
