// Two tests that each make a temporary directory and print its path, one of them failing on
// purpose; temp_dir_test.cpp runs this program and looks at what is left behind.

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <iostream>

namespace {

TEST(TempDirChild, Fails) {
  const varnel::testing::TempDir dir;
  dir.write("seen.txt", "what the test saw\n");
  std::cout << "failing: " << dir.path().string() << std::endl;
  ADD_FAILURE() << "failing on purpose";
}

TEST(TempDirChild, Passes) {
  const varnel::testing::TempDir dir;
  dir.write("seen.txt", "what the test saw\n");
  std::cout << "passing: " << dir.path().string() << std::endl;
}

} // namespace
