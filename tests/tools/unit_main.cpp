/*
 * Starts the engine once, then runs the unit tests linked in.
 */
#include <gtest/gtest.h>

#include "engine/run/lifecycle.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  vorn::engine_test_init();
  return RUN_ALL_TESTS();
}
