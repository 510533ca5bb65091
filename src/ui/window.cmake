# The main window, the About box, start-up and the update check's button.
list(APPEND BM_UI_WINDOW_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/about_box.cpp
    ${CMAKE_CURRENT_LIST_DIR}/about_box.h
    ${CMAKE_CURRENT_LIST_DIR}/console_messages.h
    ${CMAKE_CURRENT_LIST_DIR}/control_access.cpp
    ${CMAKE_CURRENT_LIST_DIR}/control_access.h
    ${CMAKE_CURRENT_LIST_DIR}/main_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main_window.h
    ${CMAKE_CURRENT_LIST_DIR}/main_window_controls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/main_window_controls.h
    ${CMAKE_CURRENT_LIST_DIR}/parse_list_box.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parse_list_box.h
    ${CMAKE_CURRENT_LIST_DIR}/program.cpp
    ${CMAKE_CURRENT_LIST_DIR}/program.h
    ${CMAKE_CURRENT_LIST_DIR}/program_version.cpp
    ${CMAKE_CURRENT_LIST_DIR}/program_version.h
    ${CMAKE_CURRENT_LIST_DIR}/single_instance.cpp
    ${CMAKE_CURRENT_LIST_DIR}/single_instance.h)

# The program's icon, for the window and the About box.
qt_add_resources(bm_ui_window_resources ${CMAKE_CURRENT_LIST_DIR}/window.qrc)
list(APPEND BM_UI_WINDOW_SOURCES ${bm_ui_window_resources})

# The caption shows the project's version.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/program_version.cpp PROPERTIES
    COMPILE_DEFINITIONS
    "BM_VERSION_MAJOR=${PROJECT_VERSION_MAJOR};BM_VERSION_MINOR=${PROJECT_VERSION_MINOR};BM_VERSION_PATCH=${PROJECT_VERSION_PATCH}")

list(APPEND BM_UI_LINK_LIBRARIES bm_engine bm_net bm_settings bm_text)
