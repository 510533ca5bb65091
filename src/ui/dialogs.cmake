# The catalogue dialog, the Settings dialog, the Browse and Save Options
# actions and the real message-box and file-dialog service.
list(APPEND BM_UI_DIALOG_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/frm_available.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frm_available.h
    ${CMAKE_CURRENT_LIST_DIR}/notice_icon.h
    ${CMAKE_CURRENT_LIST_DIR}/option_buttons.cpp
    ${CMAKE_CURRENT_LIST_DIR}/option_buttons.h
    ${CMAKE_CURRENT_LIST_DIR}/qt_dialog_services.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_dialog_services.h
    ${CMAKE_CURRENT_LIST_DIR}/settings_dialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings_dialog.h)
list(APPEND BM_UI_LINK_LIBRARIES bm_settings)
