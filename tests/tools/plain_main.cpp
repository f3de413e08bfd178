// The program with the engine's shortcuts off: the differential test runs
// scripts through it and through the program itself and compares.
#include "engine/frame/fast_paths.h"

#define main vorn_host_main
#include "host/main.cpp"
#undef main

int main(int argc, char** argv, char** envp) {
  vorn::g_fast_paths = false;
  return vorn_host_main(argc, argv, envp);
}
