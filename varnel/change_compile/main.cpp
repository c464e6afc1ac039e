/*
 * Hands the change-compile checks and the command line to the harness runner.
 */
#include "change_compile/checks.hpp"
#include "harness/runner.hpp"

int main(int argc, char **argv) {
  varnel::harness::run_main(varnel::change_compile::change_compile_checks(), argc, argv);
}
