#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

// Helpers the fuzz targets share: reading libFuzzer's input and failing loudly on a broken
// property, so that both libFuzzer and the corpus replay see the failure as a crash.
namespace varnel::fuzz {

// Returns libFuzzer's input as a view of the same bytes.
inline std::string_view input_text(const std::uint8_t *data, std::size_t size) {
  return size == 0 ? std::string_view{}
                   : std::string_view(reinterpret_cast<const char *>(data), size);
}

// Holds a choice among `count` alternatives read from an input's first byte, and the bytes after
// it, borrowed from the input.
struct SelectedInput {
  std::size_t choice = 0;
  std::string_view rest;
};

// Splits off the input's first byte as a choice in [0, count): '0' picks 0, '1' picks 1 and so
// on, so that seed files stay readable, and every other byte picks something too. None for an
// empty input.
inline std::optional<SelectedInput> select_by_first_byte(std::string_view input,
                                                         std::size_t count) {
  if (input.empty()) {
    return std::nullopt;
  }
  const auto offset = static_cast<unsigned char>(static_cast<unsigned char>(input.front()) - '0');
  return SelectedInput{offset % count, input.substr(1)};
}

// Stops the process with `property` on standard error when `holds` is false; the abort is what
// libFuzzer and the replay driver report as a failure.
inline void require(bool holds, const char *property) {
  if (!holds) {
    std::fprintf(stderr, "fuzz property broken: %s\n", property);
    std::abort();
  }
}

} // namespace varnel::fuzz

// The entry point libFuzzer calls with each input; every target defines it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
