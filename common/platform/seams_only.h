#pragma once
// Product code reaches the outside world only through the seams (common/platform/): files,
// folders, the clock and the process are faked, failed and killed there in the tests, and a call
// around them is one that no trial reaches. CMake puts this header before every product source
// but the seams' own posix and real implementations and the programs' main.cpp, so that a direct
// call does not compile: its name is replaced by one that says which seam to use, and the line
// that replaces it is shown in the compiler's note. The folder seams_only/ is searched first by
// the same sources, so that <filesystem> and <fstream> stop with the same advice.
//
// The headers that declare or use these names are read first, with their own names. A standard
// header that uses one of them and is first included after this one (<mutex>, <thread> and
// <condition_variable> name the system clock) stops at the name: include it here.
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>

// clang-format off
#define fopen fopen_is_not_for_product_code__use_FileSystem_open                     // common/platform/file_system.h
#define filesystem filesystem_is_not_for_product_code__use_FileSystem                // common/platform/file_system.h
#define time(...) time_is_not_for_product_code__use_Clock_now(__VA_ARGS__)           // common/platform/clock.h
#define localtime localtime_is_not_for_product_code__use_Clock_now                   // common/platform/clock.h
#define localtime_r localtime_r_is_not_for_product_code__use_Clock_now               // common/platform/clock.h
#define system_clock system_clock_is_not_for_product_code__use_Clock_now             // common/platform/clock.h
#define getenv getenv_is_not_for_product_code__pass_it_in_from_the_real_platform     // common/platform/real/
#define system(...) system_is_not_for_product_code__use_ProgramStarter(__VA_ARGS__)  // common/platform/program_starter.h
#define popen popen_is_not_for_product_code__use_ProgramStarter                      // common/platform/program_starter.h
#define exit(...) exit_is_not_for_product_code__return_from_run(__VA_ARGS__)         // a program ends by returning from its run()
// clang-format on
