# One library per folder. Plain code (a target whose QT is Core alone) links
# Qt Core only, and a Gui, Widgets, PrintSupport or TextToSpeech header there
# stops the build, written either as <QWidget> or as <QtWidgets/QWidget>.
# Screens get their own target.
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
    if(ARG_QT STREQUAL "Core")
        target_include_directories(${ARG_NAME} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/plain)
    endif()
endfunction()

# A test executable per folder under tests/, with the shared main and support.
# Tests run offscreen; with XSERVER they run on a real X server of their own
# (xvfb-run), where windows get real focus and pictures come from the screen.
#
#   tvr_test(<name> <folder> [XSERVER] <libraries>...)
function(tvr_test NAME DIR)
    cmake_parse_arguments(ARG "XSERVER" "" "" ${ARGN})
    file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${DIR}/*.cpp)
    if(NOT _src)
        return()
    endif()
    add_executable(${NAME} ${_src})
    target_link_libraries(${NAME} PRIVATE tvr_test_support ${ARG_UNPARSED_ARGUMENTS})
    set(_platform offscreen)
    if(ARG_XSERVER)
        find_program(TVR_XVFB_RUN xvfb-run)
        if(NOT TVR_XVFB_RUN)
            message(WARNING "xvfb-run not found: ${NAME} runs offscreen (install xvfb and xauth)")
        endif()
    endif()
    if(ARG_XSERVER AND TVR_XVFB_RUN)
        add_test(NAME ${NAME}
                 COMMAND ${TVR_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${NAME}>)
        set(_platform xcb)
    else()
        add_test(NAME ${NAME} COMMAND ${NAME})
    endif()
    set_tests_properties(${NAME} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=${_platform};TAVRINO_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output"
        TIMEOUT 600)
endfunction()
