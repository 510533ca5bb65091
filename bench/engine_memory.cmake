# bm_bench_memory: peak resident memory of a whole cycle against a loopback
# site. It shares the loopback site and the recording desk of the engine tests.
find_package(Threads REQUIRED)

add_executable(bm_bench_memory
    cycle_memory_bench.cpp
    ${PROJECT_SOURCE_DIR}/tests/engine/recording_desk.cpp)
target_include_directories(bm_bench_memory PRIVATE ${PROJECT_SOURCE_DIR}/tests/engine
                           ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(bm_bench_memory PRIVATE bm_engine bm_net PkgConfig::HTTPLIB
                      Threads::Threads)
