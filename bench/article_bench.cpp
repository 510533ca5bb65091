// Article extraction throughput over the corpus pages.
#include <benchmark/benchmark.h>
