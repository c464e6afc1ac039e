/*
 * Turns manifest text into the Raw records with toml++, checking only the shape of each value:
 * strings, string lists, string maps and nested records. Each record type has a Shape
 * specialization listing its members as key, presence and reader function. read_record picks the
 * table, array or date-time form, and fill_from_table or fill_from_array calls the member readers.
 * Faults travel up as a Failure carrying the source position where they begin, and
 * parse_raw_manifest turns the first one into a located message. Tables are read in document order
 * so that the earliest fault written is the one reported.
 */
#include "manifest/raw_manifest.hpp"

#include "manifest/toml_text.hpp"
#include "support/debug_text.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <sstream>
#include <utility>

#include <fmt/format.h>
#include <toml++/toml.h>

// parse_raw_manifest catches toml::parse_error, which toml++ throws only when its exceptions are
// enabled.
static_assert(TOML_EXCEPTIONS, "the manifest reader expects toml++ to report errors by exception");

namespace varnel::manifest {
namespace {

// A fault found while filling the records, placed where the failing table or value begins.
struct Failure {
  // Start of the node or table at fault; locate turns it into the "line L, column C" part of the
  // message.
  toml::source_position where;
  std::string reason;
};

template <typename T> using Read = Result<T, Failure>;

// What a member reader reports: nothing when the member was filled.
using Fault = std::optional<Failure>;

// Only Required changes reading: its absence fails with "missing field". Optional and
// EmptyByDefault are both skipped when absent, leaving an empty optional or an empty container as
// the record's type gives.
enum class Presence { Optional, Required, EmptyByDefault };

template <typename Record> struct Member {
  std::string_view key;
  Presence presence;
  // A plain function pointer, so the captureless lambdas in each Shape convert to it and the
  // member tables can be constexpr.
  Fault (*read)(Record &, toml::node &);
};

// Describes each record: the texts that name it in messages and its members in array-form order.
template <typename Record> struct Shape;

bool is_datetime(const toml::node &node) {
  return node.is_date() || node.is_time() || node.is_date_time();
}

// Uses toml++'s stream output for the value; a node of no date or time kind gives empty text,
// which callers avoid by checking is_datetime first.
std::string datetime_text(const toml::node &node) {
  std::ostringstream out;
  if (const auto *date = node.as_date()) {
    out << *date;
  } else if (const auto *time = node.as_time()) {
    out << *time;
  } else if (const auto *date_time = node.as_date_time()) {
    out << *date_time;
  }
  return std::move(out).str();
}

// Gives the value as a message shows it, e.g. an integer 7 as "integer 7" and a string as its
// quoted, escaped text; tables are the only kind left for the final "a map".
std::string describe(const toml::node &node) {
  if (const auto *text = node.as_string()) {
    return "string " + support::quote_debug(text->get());
  }
  if (const auto *integer = node.as_integer()) {
    return fmt::format("integer {}", integer->get());
  }
  if (const auto *floating = node.as_floating_point()) {
    return fmt::format("float {}", floating->get());
  }
  if (const auto *boolean = node.as_boolean()) {
    return fmt::format("boolean {}", boolean->get());
  }
  if (is_datetime(node)) {
    return "a date-time";
  }
  if (node.is_array()) {
    return "a sequence";
  }
  return "a map";
}

// For `git = 7` where a string is due the reason reads "invalid type: integer 7, expected a
// string".
Failure invalid_type(const toml::node &node, std::string_view expected) {
  return {node.source().begin,
          fmt::format("invalid type: {}, expected {}", describe(node), expected)};
}

bool comes_before(const toml::source_position &a, const toml::source_position &b) {
  return a.line != b.line ? a.line < b.line : a.column < b.column;
}

// toml++ keeps a table's keys sorted by name; records are filled in document order so that of
// two faulty values the first one written is reported.
std::vector<std::pair<const toml::key *, toml::node *>>
entries_in_document_order(toml::table &table) {
  std::vector<std::pair<const toml::key *, toml::node *>> entries;
  entries.reserve(table.size());
  for (auto &&[key, value] : table) {
    entries.emplace_back(&key, &value);
  }
  // Key positions are compared because the key marks where each entry is written; stable_sort
  // keeps the name order for equal positions.
  std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
    return comes_before(a.first->source().begin, b.first->source().begin);
  });
  return entries;
}

template <typename T> Fault store(T &slot, Read<T> value) {
  if (!value.ok()) {
    return std::move(value).error();
  }
  slot = std::move(value).value();
  return std::nullopt;
}

// Needed beside the first overload: Read<T> is not Read<std::optional<T>>, so an optional slot
// could not deduce T there.
template <typename T> Fault store(std::optional<T> &slot, Read<T> value) {
  if (!value.ok()) {
    return std::move(value).error();
  }
  slot = std::move(value).value();
  return std::nullopt;
}

// Readers take the text out of the tree, which is thrown away once the records are filled.
Read<std::string> read_string(toml::node &node) {
  if (auto *text = node.as_string()) {
    return std::move(text->get());
  }
  return Err{invalid_type(node, "a string")};
}

// An empty array gives an empty list; the first non-string element fails the whole list at that
// element's position.
Read<std::vector<std::string>> read_string_list(toml::node &node) {
  auto *array = node.as_array();
  if (array == nullptr) {
    return Err{invalid_type(node, "a sequence")};
  }
  std::vector<std::string> texts;
  texts.reserve(array->size());
  for (toml::node &element : *array) {
    VARNEL_TRY_ASSIGN(std::string text, read_string(element));
    texts.push_back(std::move(text));
  }
  return texts;
}

Read<std::map<std::string, std::string>> read_string_map(toml::node &node) {
  if (is_datetime(node)) {
    // A date-time where a map is due becomes one entry under datetime_key holding the value's
    // text, matching how a date-time stands for a one-entry table elsewhere in this reader.
    return std::map<std::string, std::string>{{std::string(datetime_key), datetime_text(node)}};
  }
  auto *table = node.as_table();
  if (table == nullptr) {
    return Err{invalid_type(node, "a map")};
  }
  std::map<std::string, std::string> texts;
  // Reading in document order makes the first faulty value written the one reported; the std::map
  // then orders the entries by key regardless.
  for (const auto &[key, value] : entries_in_document_order(*table)) {
    VARNEL_TRY_ASSIGN(std::string text, read_string(*value));
    texts.emplace(std::string(key->str()), std::move(text));
  }
  return texts;
}

template <typename Record> Read<Record> read_record(toml::node &node);

template <typename Record> Read<std::vector<Record>> read_record_list(toml::node &node) {
  auto *array = node.as_array();
  if (array == nullptr) {
    return Err{invalid_type(node, "a sequence")};
  }
  std::vector<Record> records;
  records.reserve(array->size());
  // Array elements are already in document order, so stopping at the first faulty one reports the
  // earliest.
  for (toml::node &element : *array) {
    VARNEL_TRY_ASSIGN(Record record, read_record<Record>(element));
    records.push_back(std::move(record));
  }
  return records;
}

template <typename Record> Read<NamedRecords<Record>> read_record_map(toml::node &node) {
  // A date-time stands for a one-entry table whose value is text, where a record is due.
  if (is_datetime(node)) {
    // The date-time's one entry would hold text, never a record, so it fails as the wrong type,
    // e.g. "invalid type: a date-time, expected struct RawTypeDef".
    return Err{invalid_type(node, Shape<Record>::expecting)};
  }
  auto *table = node.as_table();
  if (table == nullptr) {
    return Err{invalid_type(node, "a map")};
  }
  // The table already keeps its keys sorted by name. Of two faulty records the first one written
  // is reported, whatever their keys' order.
  NamedRecords<Record> records;
  records.reserve(table->size());
  std::optional<Failure> first_fault;
  toml::source_position first_fault_key{};
  // Iteration follows toml++'s name order, so the output stays sorted by name as NamedRecords
  // needs, but every entry is still read to find the earliest-written fault.
  for (auto &&[key, value] : *table) {
    auto record = read_record<Record>(value);
    if (!record.ok()) {
      // A later fault replaces the kept one only when its key is written earlier; after the first
      // fault no more records are kept, since they are thrown away.
      if (!first_fault || comes_before(key.source().begin, first_fault_key)) {
        first_fault = std::move(record).error();
        first_fault_key = key.source().begin;
      }
    } else if (!first_fault) {
      records.emplace_back(std::string(key.str()), std::move(record).value());
    }
  }
  if (first_fault) {
    return Err{std::move(*first_fault)};
  }
  return records;
}

template <> struct Shape<RawScan> {
  static constexpr std::string_view expecting = "struct RawScan";
  // The element count in array_form is written by hand and has to equal members.size(); members'
  // order is the element order an array form is read in.
  static constexpr std::string_view array_form = "struct RawScan with 4 elements";
  static constexpr std::array<Member<RawScan>, 4> members{{
      {"roots", Presence::Optional,
       [](RawScan &r, toml::node &n) { return store(r.roots, read_string_list(n)); }},
      {"exclude", Presence::Optional,
       [](RawScan &r, toml::node &n) { return store(r.exclude, read_string_list(n)); }},
      {"extensions", Presence::Optional,
       [](RawScan &r, toml::node &n) { return store(r.extensions, read_string_map(n)); }},
      {"git", Presence::Optional,
       [](RawScan &r, toml::node &n) { return store(r.git, read_string(n)); }},
  }};
};

template <> struct Shape<RawPolicy> {
  static constexpr std::string_view expecting = "struct RawPolicy";
  static constexpr std::string_view array_form = "struct RawPolicy with 1 element";
  static constexpr std::array<Member<RawPolicy>, 1> members{{
      {"required_stages", Presence::Optional,
       [](RawPolicy &r, toml::node &n) { return store(r.required_stages, read_string_list(n)); }},
  }};
};

template <> struct Shape<RawRequirement> {
  static constexpr std::string_view expecting = "struct RawRequirement";
  static constexpr std::string_view array_form = "struct RawRequirement with 5 elements";
  // id is the only required member, so a requirement table without it fails with "missing field
  // `id`" at the table's start.
  static constexpr std::array<Member<RawRequirement>, 5> members{{
      {"id", Presence::Required,
       [](RawRequirement &r, toml::node &n) { return store(r.id, read_string(n)); }},
      {"title", Presence::Optional,
       [](RawRequirement &r, toml::node &n) { return store(r.title, read_string(n)); }},
      {"type", Presence::Optional,
       [](RawRequirement &r, toml::node &n) { return store(r.type, read_string(n)); }},
      {"required_stages", Presence::Optional,
       [](RawRequirement &r, toml::node &n) {
         return store(r.required_stages, read_string_list(n));
       }},
      {"priority", Presence::Optional,
       [](RawRequirement &r, toml::node &n) { return store(r.priority, read_string(n)); }},
  }};
};

template <> struct Shape<RawTypeDef> {
  static constexpr std::string_view expecting = "struct RawTypeDef";
  static constexpr std::string_view array_form = "struct RawTypeDef with 1 element";
  static constexpr std::array<Member<RawTypeDef>, 1> members{{
      {"description", Presence::Optional,
       [](RawTypeDef &r, toml::node &n) { return store(r.description, read_string(n)); }},
  }};
};

template <> struct Shape<RawStageDef> {
  static constexpr std::string_view expecting = "struct RawStageDef";
  static constexpr std::string_view array_form = "struct RawStageDef with 1 element";
  static constexpr std::array<Member<RawStageDef>, 1> members{{
      {"description", Presence::Optional,
       [](RawStageDef &r, toml::node &n) { return store(r.description, read_string(n)); }},
  }};
};

template <> struct Shape<RawSignoff> {
  static constexpr std::string_view expecting = "struct RawSignoff";
  static constexpr std::string_view array_form = "struct RawSignoff with 3 elements";
  static constexpr std::array<Member<RawSignoff>, 3> members{{
      {"requirement", Presence::Required,
       [](RawSignoff &r, toml::node &n) { return store(r.requirement, read_string(n)); }},
      {"stage", Presence::Required,
       [](RawSignoff &r, toml::node &n) { return store(r.stage, read_string(n)); }},
      {"url", Presence::Required,
       [](RawSignoff &r, toml::node &n) { return store(r.url, read_string(n)); }},
  }};
};

template <> struct Shape<RawGroup> {
  static constexpr std::string_view expecting = "struct RawGroup";
  static constexpr std::string_view array_form = "struct RawGroup with 2 elements";
  static constexpr std::array<Member<RawGroup>, 2> members{{
      {"name", Presence::Required,
       [](RawGroup &r, toml::node &n) { return store(r.name, read_string(n)); }},
      {"requirements", Presence::Required,
       [](RawGroup &r, toml::node &n) { return store(r.requirements, read_string_list(n)); }},
  }};
};

template <> struct Shape<RawPlacement> {
  static constexpr std::string_view expecting = "struct RawPlacement";
  static constexpr std::string_view array_form = "struct RawPlacement with 2 elements";
  static constexpr std::array<Member<RawPlacement>, 2> members{{
      {"enforce", Presence::Optional,
       [](RawPlacement &r, toml::node &n) { return store(r.enforce, read_string(n)); }},
      {"module_banner", Presence::Optional,
       [](RawPlacement &r, toml::node &n) { return store(r.module_banner, read_string(n)); }},
  }};
};

// The root is always a table, so no message ever names this record.
template <> struct Shape<RawManifest> {
  // scan, policy and placement stay empty optionals when absent, while the lists and named records
  // stay empty.
  static constexpr std::array<Member<RawManifest>, 8> members{{
      {"scan", Presence::Optional,
       [](RawManifest &r, toml::node &n) { return store(r.scan, read_record<RawScan>(n)); }},
      {"policy", Presence::Optional,
       [](RawManifest &r, toml::node &n) { return store(r.policy, read_record<RawPolicy>(n)); }},
      {"requirements", Presence::EmptyByDefault,
       [](RawManifest &r, toml::node &n) {
         return store(r.requirements, read_record_list<RawRequirement>(n));
       }},
      {"types", Presence::EmptyByDefault,
       [](RawManifest &r, toml::node &n) {
         return store(r.types, read_record_map<RawTypeDef>(n));
       }},
      {"stages", Presence::EmptyByDefault,
       [](RawManifest &r, toml::node &n) {
         return store(r.stages, read_record_map<RawStageDef>(n));
       }},
      {"signoffs", Presence::EmptyByDefault,
       [](RawManifest &r, toml::node &n) {
         return store(r.signoffs, read_record_list<RawSignoff>(n));
       }},
      {"groups", Presence::EmptyByDefault,
       [](RawManifest &r, toml::node &n) {
         return store(r.groups, read_record_list<RawGroup>(n));
       }},
      {"placement", Presence::Optional,
       [](RawManifest &r, toml::node &n) {
         return store(r.placement, read_record<RawPlacement>(n));
       }},
  }};
};

// `table` is null for a date-time given where a table is due: its one key is the reader's own
// and matches no member, so only the settling of members remains.
template <typename Record>
Read<Record> fill_from_table(toml::table *table, toml::source_position where) {
  constexpr auto &members = Shape<Record>::members;
  Record record{};
  // Marks the members found in the table, for the Required check after reading.
  std::array<bool, members.size()> given{};
  if (table != nullptr) {
    // A table holds each key once and keys outside the record are ignored, so looking the members
    // up finds everything to read; reading them in document order reports the first fault written.
    struct Entry {
      toml::source_position key;
      std::size_t member = 0;
      toml::node *value = nullptr;
    };
    // At most one entry per member, so a fixed array holds them; count is how many are filled.
    std::array<Entry, members.size()> entries{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
      // Members are looked up by key instead of walking the table, so keys the record doesn't know
      // are never touched.
      const auto found = table->find(members[i].key);
      if (found == table->end()) {
        continue;
      }
      given[i] = true;
      const Entry entry{found->first.source().begin, i, &found->second};
      // Inserted in document order; a record has only a few members.
      std::size_t at = count++;
      // Shifts later-written entries right; with members a, b written b first, entries ends as [b,
      // a].
      for (; at > 0 && comes_before(entry.key, entries[at - 1].key); --at) {
        entries[at] = entries[at - 1];
      }
      entries[at] = entry;
    }
    for (const Entry &entry : std::span(entries).first(count)) {
      // The first reader to fail ends the fill, and the partly filled record is dropped.
      if (Fault fault = members[entry.member].read(record, *entry.value)) {
        return Err{std::move(*fault)};
      }
    }
  }
  // Runs only after every given value read cleanly, so a bad value is reported before a missing
  // field. The fault sits at the table's start, and with a null table every Required member counts
  // as missing.
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (!given[i] && members[i].presence == Presence::Required) {
      return Err{Failure{where, fmt::format("missing field `{}`", members[i].key)}};
    }
  }
  return record;
}

template <typename Record> Read<Record> fill_from_array(toml::array &array) {
  constexpr auto &members = Shape<Record>::members;
  Record record{};
  // Elements are matched to members by position; a short array fails at its start, e.g. one
  // element for RawGroup gives "invalid length 1, expected struct RawGroup with 2 elements", and
  // elements past the last member are not read.
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (i >= array.size()) {
      return Err{
          Failure{array.source().begin, fmt::format("invalid length {}, expected {}", array.size(),
                                                    Shape<Record>::array_form)}};
    }
    if (Fault fault = members[i].read(record, *array.get(i))) {
      return Err{std::move(*fault)};
    }
  }
  return record;
}

template <typename Record> Read<Record> read_record(toml::node &node) {
  // A table is the usual form, an array the positional one; a date-time is read as a table with no
  // member keys, and any other value is the wrong type.
  if (auto *table = node.as_table()) {
    return fill_from_table<Record>(table, node.source().begin);
  }
  if (auto *array = node.as_array()) {
    return fill_from_array<Record>(*array);
  }
  if (is_datetime(node)) {
    return fill_from_table<Record>(nullptr, node.source().begin);
  }
  return Err{invalid_type(node, Shape<Record>::expecting)};
}

std::string locate(std::string_view text, const toml::source_position &where,
                   std::string_view reason) {
  // Copies toml++'s line and column into the TextPosition that locate_in_text takes.
  return locate_in_text(text, {where.line, where.column}, reason);
}

} // namespace

Result<RawManifest, std::string> parse_raw_manifest(std::string_view text) {
  // toml++ recurses once per level of a dotted key and would overflow the stack on a key of
  // tens of thousands of parts, long before any sane manifest gets near the limit.
  if (const auto deep = find_overdeep_key(text, max_key_parts)) {
    return Err{locate_in_text(
        text, *deep,
        fmt::format("a dotted key or table header has more than {} parts", max_key_parts))};
  }
  toml::table root;
  try {
    // toml++ reports syntax faults by throwing; the error's start position locates the message
    // like any other fault.
    root = toml::parse(text);
  } catch (const toml::parse_error &error) {
    return Err{locate(text, error.source().begin, error.description())};
  }
  // The root position is never reported, since RawManifest has no Required member.
  auto filled = fill_from_table<RawManifest>(&root, toml::source_position{1, 1});
  if (!filled.ok()) {
    const Failure &failure = filled.error();
    return Err{locate(text, failure.where, failure.reason)};
  }
  return std::move(filled).value();
}

} // namespace varnel::manifest
