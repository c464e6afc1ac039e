/*
 * Converts trace evidence into a variant of borrowed views and then into an ordered JSON object;
 * the variant from evidence_to_json stays valid only while its source evidence lives.
 */
#include "output/json_evidence.hpp"

namespace varnel::output {

JsonEvidence evidence_to_json(const trace::Evidence &evidence) {
  if (const trace::Evidence::Tag *tag = evidence.as_tag()) {
    return JsonTagEvidence{tag->path, tag->line};
  }
  // Any evidence that is not a tag is taken as a sign-off.
  return JsonSignoffEvidence{evidence.as_signoff()->url};
}

nlohmann::ordered_json write_evidence(const JsonEvidence &evidence) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  if (const auto *tag = std::get_if<JsonTagEvidence>(&evidence)) {
    object["path"] = tag->path;
    object["line"] = tag->line;
  } else {
    object["url"] = std::get<JsonSignoffEvidence>(evidence).url;
  }
  return object;
}

} // namespace varnel::output
