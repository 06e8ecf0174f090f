// Prints the path of the cached ten-year shop at KILOMARK_BENCH_SCALE (default 1), generating it under
// KILOMARK_BENCH_CACHE (default build/bench-cache) on first use. The interface benchmark copies it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ten_year_shop.h"

int main() {
    const char* scale = std::getenv("KILOMARK_BENCH_SCALE");
    const char* cache = std::getenv("KILOMARK_BENCH_CACHE");
    const auto path = kilomark::bench::cached_ten_year_shop(cache && *cache ? cache : "build/bench-cache",
                                                            scale && *scale ? std::stod(scale) : 1.0);
    std::puts(path.c_str());
}
