#include "change_compile/checks.hpp"
#include "harness/runner.hpp"

int main() { varnel::harness::run_main(varnel::change_compile::change_compile_checks()); }
