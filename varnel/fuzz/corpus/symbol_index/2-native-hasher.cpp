2#include <string>

namespace auth {

// Hashes passwords with a per-user salt before they are compared.
class PasswordHasher {
public:
  explicit PasswordHasher(std::string salt) : salt_(std::move(salt)) {}

  // [impl->REQ-LOGIN-001]
  std::string hash(const std::string &password) const {
    std::string out = salt_;
    for (char c : password) {
      out.push_back(static_cast<char>(c ^ 0x5a));
    }
    return out;
  }

private:
  std::string salt_;
};

} // namespace auth
