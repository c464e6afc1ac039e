/*
 * Checks the C and C++ rules. The expect_snippets cases cover names qualified with "::", labels
 * for unnamed containers and which declarations count. The later tests build larger texts and
 * bound the work of build_symbol_index through the counters in SymbolIndexWork. Because the walk
 * may leave out subtrees, expect_same_as_every_node_walk compares its index with the full walk's,
 * and the node counts measure how much is saved.
 */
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

  // The build fills these counters, and the checks at the end read them.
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
  // At most one ancestor-kind check per visited node keeps the cost linear. Climbing to the root
  // from each of the 3000 declarations would take on the order of millions of checks, far more
  // than the number of nodes.
  EXPECT_LE(work.ancestor_kind_checks, work.nodes_visited);
}

// The walk leaves out subtrees whose text holds none of the bytes every recorded node holds;
// these texts put recorded nodes where that is closest to going wrong: inside expressions,
// conditions and function bodies, with as few of those bytes as the grammar allows, and next to
// syntax errors.
TEST(CppRules, LeavingOutSubtreesKeepsTheIndex) {
  const char *const texts[] = {
      "int x = f(a /* inside */, b); // after\n",
      "void f() {\n  int n = sizeof(struct { int a; });\n  g(n /* c */);\n}\n",
      "void f() {\n  struct L {\n    void g() {}\n    L() = default;\n    ~L() = delete;\n  };\n}\n",
      "if (int x = 1) {}\nif (T y{2}) {}\nfor (int i = 0; i < 3; ++i);\n",
      "void f() {\n  extern \"C\" int g();\n  using T = int;\n  enum E { a, b };\n"
      "#define X 1\n  typedef int U;\n}\n",
      "extern \"C\" int g();\nextern \"C\" {\nint h();\n}\n",
      "class C {\n  virtual void v() = 0;\n  C() = default;\n  operator int() { return 1; }\n"
      "  friend int k();\n};\n",
      "auto l = [] { struct S { int v; }; return 1; };\nauto m = [](int a) { return a /2; };\n",
      "const char *s = R\"x(/* not a comment */ { ; = #)x\";\nchar c = '/';\n",
      "template <typename T> using V = std::vector<T>;\ntypedef struct { int a; } T;\n",
      "int old(a) int a; { return a; }\n",
      "namespace a::b {\nint y;\n}\nnamespace {\nint z;\n}\n",
      "#define F(x) ((x) * 2)\n#if X\nint p;\n#endif\n",
      "class {\n  int a;\n",
      "void f( {\n  /* c */\n}\n",
      "struct S { int a }\nvoid g() { int b = 1 }\n",
      "int main() { return (a < b) > (c /* x */ ); }\n",
      "x = y z /* c */ w;\n@@ /* d */ $$\nclass Q { void m() { } }\n",
      "void f() try { g(); } catch (...) { /* c */ }\n",
  };
  for (const char *text : texts) {
    // SCOPED_TRACE names the text in any failure inside the loop.
    SCOPED_TRACE(text);
    // Each text gets its own SymbolIndexWork.
    SymbolIndexWork work;
    const std::optional<SymbolIndex> index = build_symbol_index(text, SymbolLanguage::Cpp, work);
    ASSERT_TRUE(index.has_value());
    testing_support::expect_same_as_every_node_walk(*index, text, SymbolLanguage::Cpp);
  }
}

// A file of small classes and functions, as generated C++ tends to be: most subtrees there
// (calls, types, parameter lists) hold no symbol, and the walk leaves them out.
TEST(CppRules, LeavesOutSubtreesThatHoldNoSymbol) {
  // Each of the 50 rounds adds a commented class Step<i> with a constructor, two methods and a
  // field, then a function run<i> with a loop. The slashes in comments, strings and divisions are
  // spread through the text.
  std::string text = "namespace gen {\n";
  for (int i = 0; i < 50; ++i) {
    const std::string n = std::to_string(i);
    text += "/* Step " + n + ". */\nclass Step" + n + " {\npublic:\n  explicit Step" + n +
            "(int value) : value_(value) {}\n  int scaled() const { return value_ * 3 / 2; }\n"
            "  std::string name() const { return \"s/\" + std::to_string(value_); }\n\nprivate:\n"
            "  int value_ = 0; // never negative\n};\n\nint run" +
            n + "(std::vector<int> &values) {\n  int total = 0;\n  for (int v : values) {\n"
                "    total += Step" +
            n + "(v).scaled(); // a[i] / b\n  }\n  return total;\n}\n\n";
  }
  text += "} // namespace\n";
  SymbolIndexWork work;
  const std::optional<SymbolIndex> index = build_symbol_index(text, SymbolLanguage::Cpp, work);
  ASSERT_TRUE(index.has_value());
  SymbolIndexWork full_work;
  ASSERT_TRUE(
      build_symbol_index_visiting_every_node(text, SymbolLanguage::Cpp, full_work).has_value());
  testing_support::expect_same_as_every_node_walk(*index, text, SymbolLanguage::Cpp);
  // The skipping walk must visit under two thirds of the nodes the full walk visits. If the full
  // walk visited 30000 nodes, the bound would be 20000, with the integer division rounding down.
  EXPECT_LT(work.nodes_visited, full_work.nodes_visited * 2 / 3);
}

} // namespace
} // namespace varnel::symbols
