// Leading '2' selects C++; the rest gives templates, members, macro structs.
2namespace a::b {
// [impl->REQ-A-1]
template <typename T> struct S { void f() const; };
template <typename T> void S<T>::f() const {}
class C { public: C(); ~C(); operator bool() const; };
C::C() {}
}  // namespace a::b
#define M(x) struct x {};
M(y)
