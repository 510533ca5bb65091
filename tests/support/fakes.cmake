# The one fake of each seam, and the loopback web server, for every test
# program: bm_test_fakes.
find_package(Threads REQUIRED)
add_library(bm_test_fakes STATIC
    ${CMAKE_CURRENT_LIST_DIR}/fake_build_phase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fake_clock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fake_desktop.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fake_mail_sender.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fake_transfer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/held_news_site.cpp
    ${CMAKE_CURRENT_LIST_DIR}/loopback_server.cpp
    ${CMAKE_CURRENT_LIST_DIR}/password_scripts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/program_run.cpp
    ${CMAKE_CURRENT_LIST_DIR}/recording_observer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tcp_listener.cpp
    ${CMAKE_CURRENT_LIST_DIR}/temp_folder.cpp)
target_include_directories(bm_test_fakes PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bm_test_fakes PUBLIC bm_engine bm_converter bm_test_support_servers
                      PkgConfig::HTTPLIB Threads::Threads)

# The fake of the window layer's dialog services.
if(TARGET bm_ui)
  add_library(bm_test_ui_fakes STATIC ${CMAKE_CURRENT_LIST_DIR}/fake_dialogs.cpp)
  target_include_directories(bm_test_ui_fakes PUBLIC ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(bm_test_ui_fakes PUBLIC bm_ui bm_test_fakes)
endif()
