/*
 * Checks the Rust rules through expect_snippets. Functions and impl blocks are scopes joined with
 * "::", while mod and trait are plain containers that qualify nothing. Other items give plain rows
 * by name, except use declarations, which are labelled by their first line.
 */
#include <gtest/gtest.h>

#include "symbols/symbol_test_helpers.hpp"

namespace varnel::symbols {
namespace {

using testing_support::plain;
using testing_support::scope;
using enum SymbolCategory;

TEST(RustRules, DefinitionsAndScopes) {
  // An impl row is named "impl" plus the implementing type, generics kept, and its methods are
  // qualified by that type, as in "Wrapper<T>::fmt". Inside function f the impl row keeps the name
  // "impl S", while its method becomes "f::S::g". Only pub use declarations count. Macro calls
  // give rows only at item level, so println! inside f gives none. The cut label "pub use
  // crate::some::very::long::module:" is exactly 40 characters before its marker.
  testing_support::expect_snippets(
      SymbolLanguage::Rust,
      {
          {"impl block qualifies its methods by the type",
           "impl Foo {\n    fn new() -> Self {\n        Foo\n    }\n}\n",
           {scope("impl Foo", 1, 5, Container), scope("Foo::new", 2, 4, Callable)},
           {}},
          {"trait impl is named after the implementing type, generics kept",
           "impl<T> Display for Wrapper<T> {\n    fn fmt(&self) {}\n}\n",
           {scope("impl Wrapper<T>", 1, 3, Container), scope("Wrapper<T>::fmt", 2, 2, Callable)},
           {}},
          {"nested functions",
           "fn outer() {\n    fn inner() {}\n}\nfn after() {}\n",
           {scope("outer", 1, 3, Callable), scope("outer::inner", 2, 2, Callable),
            scope("after", 4, 4, Callable)},
           {}},
          {"impl inside a function is qualified by the function, its methods by the type only",
           "fn f() {\n    impl S {\n        fn g() {}\n    }\n}\n",
           {scope("f", 1, 5, Callable), scope("impl S", 2, 4, Container),
            scope("f::S::g", 3, 3, Callable)},
           {}},
          {"mod and trait are plain and do not qualify their contents",
           "mod tests {\n    fn setup() {}\n}\ntrait T {\n    fn d() {}\n}\n",
           {plain("tests", 1, 3, Container), scope("setup", 2, 2, Callable),
            plain("T", 4, 6, Container), scope("d", 5, 5, Callable)},
           {}},
          {"type-like items",
           "struct S;\nenum E { A }\nunion U { a: u8 }\nconst C: u8 = 1;\nstatic X: u8 = 2;\n"
           "type A = u8;\nmacro_rules! m { () => {} }\n",
           {plain("S", 1, 1, Container), plain("E", 2, 2, Container), plain("U", 3, 3, Container),
            plain("C", 4, 4, Declaration), plain("X", 5, 5, Declaration),
            plain("A", 6, 6, Declaration), plain("m", 7, 7, Callable)},
           {}},
          {"only public use declarations count, named by their first line",
           "pub use crate::a::B;\npub(crate) use x;\nuse y;\n",
           {plain("pub use crate::a::B;", 1, 1, Declaration),
            plain("pub(crate) use x;", 2, 2, Declaration)},
           {}},
          {"macro invocations at item level only",
           "m!();\nimpl S {\n    n!();\n}\nfn f() {\n    println!(\"x\");\n}\n",
           {plain("m!()", 1, 1, Statement), scope("impl S", 2, 4, Container),
            plain("n!()", 3, 3, Statement), scope("f", 5, 7, Callable)},
           {}},
          {"foreign block labelled by its first line",
           "extern \"C\" {\n    fn g();\n}\n",
           {plain("extern \"C\" {", 1, 3, Container)},
           {}},
          {"comments and attributes mark lines and give no symbol",
           "#![allow(dead_code)]\n// one\n/* two\n   three */\n#[test]\nfn t() {}\n",
           {scope("t", 6, 6, Callable)},
           {1, 2, 3, 4, 5}},
          {"long labels are cut to forty characters",
           "pub use crate::some::very::long::module::path::Name;\n",
           {plain("pub use crate::some::very::long::module:\u2026", 1, 1, Declaration)},
           {}},
          {"empty file", "", {}, {}},
      });
}

} // namespace
} // namespace varnel::symbols
