#pragma once
// DevCatalogue: the demo model catalogue (data/models.json) as the devserver keeps it: the owner's
// flags (favourite, hidden), the default model and the dock change with PATCH "/api/models" and are
// served back. The chat, lens, usage, detail and providers answers read the models from here: a turn is
// answered by the model it asks for (else the default one), served by that model's provider and priced at its
// published prices. Thread-safe; it calls no other store.
#include "JsonRead.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

class DevCatalogue {
public:
    // What a turn needs of a model.
    struct Model {
        std::string id;
        std::string provider;
        std::string displayName;
        std::string route; // "direct", "openrouter" or "local"
        // US dollars per million tokens; absent when not published.
        std::optional<double> inputPrice;
        std::optional<double> outputPrice;

        // The cost of a turn of `input` and `output` tokens at these prices (0 when not published).
        double cost(long long input, long long output) const;
    };

    // How many models the catalogue lists for one provider, and how many of them are chat models.
    struct Counts {
        long long total = 0;
        long long chat = 0;
    };

    DevCatalogue();

    // The catalogue answer, without the models of `without`, and without the "or:" models unless
    // `openRouterModels`.
    std::string json(const std::vector<std::string>& without = {}, bool openRouterModels = true) const;
    std::optional<Model> model(const std::string& id) const;
    // The stored catalogue entry of `id` as a JSON node.
    std::optional<JsonNode> entry(const std::string& id) const;
    // The server's default model.
    std::string defaultModel() const;
    // The models of the catalogue served by `provider` (each entry's "provider").
    Counts countsOf(const std::string& provider) const;
    // The model that answers a turn asking for `asked` (the default one when none is asked): as the
    // catalogue lists it, or, for an id it does not list, served as the id says and unpriced.
    Model answering(const std::optional<std::string>& asked) const;
    // Stores a PATCH body: {"dock": [ids…]}, or {"id", "hidden"?, "favorite"?, "default"?: true}.
    void apply(const JsonNode& body);

private:
    JsonNode* findEntry(const std::string& id);
    const JsonNode* findEntry(const std::string& id) const;

    mutable std::mutex m_lock;
    JsonNode m_document;
};

} // namespace devserver
