#pragma once
// The devserver's artifacts, one per kind the client previews differently: web pages and drawings
// (a broken SVG and one of 3 MB among them), React with "jsx", "JSX" and no language, code, JSON of
// 250 items, CSV with quoted cells, LaTeX with and without "$", one without content, and hostile ids
// and titles ("../x", "a/b"), and markup for a title and a type.
#include <optional>
#include <string>
#include <vector>

namespace devserver::DevArtifacts {

std::vector<std::string> ids();
// The artifact's JSON object, or none for an unknown id.
std::optional<std::string> json(const std::string& id);

} // namespace devserver::DevArtifacts
