#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>

#include "symbols/symbol_index.hpp"

#include "symbols/symbol_test_helpers.hpp"

namespace varnel::symbols {
namespace {

using testing_support::plain;
using testing_support::scope;
using enum SymbolCategory;

TEST(CppRules, ScopesAndQualifiedNames) {
  testing_support::expect_snippets(
      SymbolLanguage::Cpp,
      {
          {"namespace, struct and out-of-line method",
           "namespace ns {\nstruct S {\n  void m();\n};\nvoid S::m() {}\n}\n",
           {scope("ns", 1, 6, Container), scope("ns::S", 2, 4, Container),
            scope("ns::S::m", 5, 5, Callable)},
           {}},
          {"methods, destructor and operator inside a class body",
           "class C {\n  void m() {}\n  ~C() {}\n  bool operator==(const C &) const { return true; "
           "}\n"
           "};\n",
           {scope("C", 1, 5, Container), scope("C::m", 2, 2, Callable),
            scope("C::~C", 3, 3, Callable), scope("C::operator==", 4, 4, Callable)},
           {}},
          {"templates start at their template line",
           "template <typename T>\nT max(T a) {\n  return a;\n}\ntemplate <typename T>\n"
           "struct Box {\n  T v;\n};\n",
           {scope("max", 1, 4, Callable), scope("Box", 5, 8, Container)},
           {}},
          {"pointer-returning function",
           "static int *find(int a) {\n  return 0;\n}\n",
           {scope("find", 1, 3, Callable)},
           {}},
          {"reference-returning functions and operators are named through the reference",
           "int &at(int i) {\n  return v[i];\n}\nconst C &C::operator=(const C &o) {\n"
           "  return *this;\n}\nint && /* moved */ mv() { return 1; }\nint *&pr() {}\n",
           {scope("at", 1, 3, Callable), scope("C::operator=", 4, 6, Callable),
            scope("mv", 7, 7, Callable), scope("pr", 8, 8, Callable)},
           {7}},
          {"unnamed declarators give nothing and add no scope",
           "int (fp)() {\n  struct L { int a; } l;\n}\ntemplate <> void sp<int>() {}\n",
           {scope("L", 2, 2, Container)},
           {}},
          {"forward declarations give nothing", "struct Fwd;\nclass K;\nenum class F;\n", {}, {}},
          {"anonymous struct and namespace are plain, labelled",
           "namespace {\nint q;\n}\nstruct { int a; } anon;\n",
           {plain("namespace {", 1, 3, Container), plain("int q;", 2, 2, Declaration),
            plain("struct { int a; } anon;", 4, 4, Declaration),
            plain("struct { int a; }", 4, 4, Container)},
           {}},
      });
}

TEST(CppRules, DeclarationsAndMarks) {
  testing_support::expect_snippets(
      SymbolLanguage::Cpp,
      {
          {"file-level declarations are labelled, those in bodies give nothing",
           "int f(void);\ntypedef int T2;\nint g() {\n  int local = 1;\n  return local;\n}\n",
           {plain("int f(void);", 1, 1, Declaration), plain("typedef int T2;", 2, 2, Declaration),
            scope("g", 3, 6, Callable)},
           {}},
          {"enum with a body, alias and macros by name",
           "enum E { A };\nusing X = int;\n#define N 1\n#define M(a) a\n",
           {plain("E", 1, 1, Container), plain("X", 2, 2, Declaration),
            plain("N", 3, 4, Declaration), plain("M", 4, 5, Declaration)},
           {}},
          {"linkage block labelled, its declarations still counted",
           "extern \"C\" {\nint h();\n}\n",
           {plain("extern \"C\" {", 1, 3, Container), plain("int h();", 2, 2, Declaration)},
           {}},
          {"comments mark lines",
           "// one\n/* two\n   three */\nint v;\n",
           {plain("int v;", 4, 4, Declaration)},
           {1, 2, 3}},
          {"C source",
           "#include <stdio.h>\nstatic int add(int a, int b) {\n  return a + b;\n}\n",
           {scope("add", 2, 4, Callable)},
           {}},
      });
}

// Whether a declaration stands in a function body is asked of every declaration; deep in nested
// namespaces that must not mean a climb to the root for each of them.
TEST(CppRules, DeclarationsDeepInNamespacesCostLinearWork) {
  constexpr std::size_t depth = 3000;
  std::string text;
  for (std::size_t level = 0; level < depth; ++level) {
    text += "namespace n {\nint x;\n";
  }
  text += "void f() {\n  int local;\n}\n";
  text.append(depth, '}');
  text += "\n";

  SymbolIndexWork work;
  const std::optional<SymbolIndex> index = build_symbol_index(text, SymbolLanguage::Cpp, work);
  ASSERT_TRUE(index.has_value());
  std::size_t declarations = 0;
  for (const Symbol &symbol : index->symbols) {
    declarations += symbol.category == Declaration ? 1 : 0;
  }
  // One per namespace; the local one in the function body is not a symbol.
  EXPECT_EQ(declarations, depth);
  std::string qualified;
  for (std::size_t level = 0; level < depth; ++level) {
    qualified += "n::";
  }
  EXPECT_EQ(index->enclosing_symbol(2 * depth + 2), qualified + "f");
  EXPECT_LE(work.ancestor_kind_checks, work.nodes_visited);
}

} // namespace
} // namespace varnel::symbols
