/*
 * Renders a change contract as plain text in five sections: targets, obligations, related
 * requirements, context files and findings. Each section has its own helper, which appends to one
 * growing string. Every section except targets prints "none" when it is empty. Item lines are
 * indented two spaces, and nested evidence, shared files and tags are indented six.
 */
#include "contract_view.hpp"

#include "manifest/manifest.hpp"

#include <fmt/format.h>

#include <iterator>
#include <variant>

namespace varnel::cli {
namespace {

// Tag evidence shows as path:line, for example "src/login.cpp:42"; any other alternative is read
// as a sign-off and shown by its URL.
std::string evidence_text(const trace::Evidence &evidence) {
  if (const auto *tag = std::get_if<trace::Evidence::Tag>(&evidence.value)) {
    return fmt::format("{}:{}", tag->path, tag->line);
  }
  return fmt::format("sign-off {}", std::get<trace::Evidence::Signoff>(evidence.value).url);
}

// Targets never prints "none". A title and a bracketed type are added only when present, for
// example "  REQ-LOGIN-001  Login  [feature]".
void append_targets(std::string &out, const change::ChangeCompile &contract) {
  out += "Targets\n";
  for (const auto &target : contract.targets) {
    fmt::format_to(std::back_inserter(out), "  {}", target.id);
    if (target.title) {
      fmt::format_to(std::back_inserter(out), "  {}", *target.title);
    }
    if (target.type) {
      fmt::format_to(std::back_inserter(out), "  [{}]", *target.type);
    }
    out += '\n';
  }
}

void append_obligations(std::string &out, const change::ChangeCompile &contract) {
  out += "\nObligations\n";
  if (contract.obligations.empty()) {
    out += "  none\n";
  }
  for (const auto &obligation : contract.obligations) {
    // "satisfied  " is padded to the eleven characters of "UNSATISFIED", so the ids after them
    // line up.
    fmt::format_to(std::back_inserter(out), "  {} {} {}\n",
                   obligation.satisfied ? "satisfied  " : "UNSATISFIED", obligation.requirement_id,
                   obligation.stage);
    for (const auto &evidence : obligation.evidence) {
      fmt::format_to(std::back_inserter(out), "      {}\n", evidence_text(evidence));
    }
  }
}

void append_related(std::string &out, const change::ChangeCompile &contract) {
  out += "\nRelated requirements\n";
  if (contract.related.empty()) {
    out += "  none\n";
  }
  for (const auto &related : contract.related) {
    // The two-space separator appears only with a title, so a title-less line has no trailing
    // spaces.
    fmt::format_to(std::back_inserter(out), "  {}{}{}\n", related.id, related.title ? "  " : "",
                   related.title.value_or(""));
    for (const auto &path : related.shared_files) {
      fmt::format_to(std::back_inserter(out), "      shares {}\n", path);
    }
  }
}

void append_context_files(std::string &out, const change::ChangeCompile &contract) {
  out += "\nContext files\n";
  if (contract.context_files.empty()) {
    out += "  none\n";
  }
  for (const auto &file : contract.context_files) {
    fmt::format_to(std::back_inserter(out), "  {}\n", file.path);
    for (const auto &tag : file.tags) {
      fmt::format_to(std::back_inserter(out), "      line {}: [{}->{}]", tag.line, tag.stage,
                     tag.requirement_id);
      if (tag.enclosing_symbol) {
        fmt::format_to(std::back_inserter(out), " in {}", *tag.enclosing_symbol);
      }
      out += '\n';
    }
  }
}

void append_findings(std::string &out, const change::ChangeCompile &contract) {
  out += "\nFindings\n";
  if (contract.findings.empty()) {
    out += "  none\n";
  }
  for (const auto &finding : contract.findings) {
    fmt::format_to(std::back_inserter(out), "  {} {}", manifest::priority_as_str(finding.severity),
                   finding.code);
    if (finding.requirement_id) {
      fmt::format_to(std::back_inserter(out), " {}", *finding.requirement_id);
    }
    if (finding.stage) {
      fmt::format_to(std::back_inserter(out), " {}", *finding.stage);
    }
    // A line number is printed only together with a path, as path:line; a line number without a
    // path is dropped.
    if (finding.path) {
      fmt::format_to(std::back_inserter(out), " {}", *finding.path);
      if (finding.line) {
        fmt::format_to(std::back_inserter(out), ":{}", *finding.line);
      }
    }
    fmt::format_to(std::back_inserter(out), ": {}\n", finding.message);
  }
}

} // namespace

// The call order fixes the section order. Every header after the first starts with a blank line.
std::string render_contract_view(const change::ChangeCompile &contract) {
  std::string out;
  append_targets(out, contract);
  append_obligations(out, contract);
  append_related(out, contract);
  append_context_files(out, contract);
  append_findings(out, contract);
  return out;
}

} // namespace varnel::cli
