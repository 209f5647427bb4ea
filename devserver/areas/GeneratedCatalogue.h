#pragma once
// A large model catalogue made from a fixed rule, for the explorer's trials and benchmarks: `count`
// models over 40 makers (the first ten with twice as many models), direct, OpenRouter and local
// routes, verified, catalogue-only, untested and unavailable models, chat and non-chat kinds, hidden
// and favourite ones, free, variable and missing prices, context windows from 8k to 1M, capabilities,
// categories, publication and last-use dates; a default model, a dock of four and a registry date.
#include <string>
#include <vector>

namespace devserver::GeneratedCatalogue {

// The "/api/models" body; the models whose ids are in `without` are left out.
std::string json(int count, const std::vector<std::string>& without = {});
// The id of model `index` of the generated catalogue.
std::string idOf(int index);

} // namespace devserver::GeneratedCatalogue
