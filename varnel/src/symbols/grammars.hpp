#pragma once

#include <tree_sitter/api.h>

// The grammars compiled into the build, one entry point each.
extern "C" {
const TSLanguage *tree_sitter_rust(void);
const TSLanguage *tree_sitter_python(void);
const TSLanguage *tree_sitter_cpp(void);
const TSLanguage *tree_sitter_javascript(void);
const TSLanguage *tree_sitter_typescript(void);
const TSLanguage *tree_sitter_tsx(void);
const TSLanguage *tree_sitter_bash(void);
const TSLanguage *tree_sitter_powershell(void);
const TSLanguage *tree_sitter_yaml(void);
}
