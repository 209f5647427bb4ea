/*
 * Reads the model catalogue once into a JSON tree and answers from that tree, so members of an
 * entry that the code never names are still served back. Readers take the lock, look an entry up
 * by id and hand out copies; apply() is the one writer after construction. The findEntry() pair
 * takes no lock and returns pointers into the tree, so its callers hold the lock for as long as
 * they use the result. The mutex is not recursive, which is why answering() holds none itself and
 * goes through defaultModel() and model(), one after the other.
 */
#include "DevCatalogue.h"

#include "DevData.h"
#include "JsonText.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <utility>

namespace devserver {

namespace {

// Accepts a price written as a number or as numeric text, and yields none unless the whole text
// parses: "0.25" gives 0.25, while "0.25 USD" stops early and gives none.
std::optional<double> price(const JsonNode& entry, const std::string& key) {
    const JsonNode* pricing = entry.member("pricing");
    const JsonNode* value = pricing != nullptr ? pricing->member(key) : nullptr;
    if (value == nullptr ||
        (value->kind != JsonNode::Kind::Number && value->kind != JsonNode::Kind::String)) {
        return std::nullopt;
    }
    double number = 0;
    const char* end = value->text.data() + value->text.size();
    // from_chars ignores the process's locale, so the decimal separator is a point everywhere; an
    // empty text is an error here and does not read as 0.
    const auto [stop, error] = std::from_chars(value->text.data(), end, number);
    if (error != std::errc() || stop != end || number < 0) {
        return std::nullopt; // a negative price is a variable one
    }
    return number;
}

JsonNode boolNode(bool value) {
    JsonNode node;
    node.kind = JsonNode::Kind::Bool;
    node.boolean = value;
    return node;
}

JsonNode textNode(const std::string& text) {
    JsonNode node;
    node.kind = JsonNode::Kind::String;
    node.text = text;
    return node;
}

} // namespace

double DevCatalogue::Model::cost(long long input, long long output) const {
    // Prices are per million tokens, hence the division: 2000 tokens in at 3 and 500 out at 15
    // make (6000 + 7500) / 1e6 = 0.0135.
    return (double(input) * inputPrice.value_or(0) + double(output) * outputPrice.value_or(0)) / 1e6;
}

DevCatalogue::DevCatalogue() {
    const std::optional<JsonNode> document = readJson(DevData::load("models.json"));
    if (!document || document->kind != JsonNode::Kind::Object) {
        std::cerr << "devserver: models.json is missing or not a JSON object\n";
        // With an empty object in place the lookups simply find no models, and apply() can still
        // store a dock.
        m_document.kind = JsonNode::Kind::Object;
        return;
    }
    m_document = *document;
}

std::string DevCatalogue::json(const std::vector<std::string>& without, bool openRouterModels) const {
    const std::lock_guard lock(m_lock);
    // The filter works on a copy, so what one answer leaves out stays in the stored catalogue.
    JsonNode document = m_document;
    if (const auto models = document.members.find("models"); models != document.members.end()) {
        std::erase_if(models->second.elements, [&](const JsonNode& model) {
            const std::optional<std::string> id = model.string("id");
            // rfind from position 0 tests the prefix alone. An entry without a text id is kept
            // whatever the filters say.
            return id && ((!openRouterModels && id->rfind("or:", 0) == 0) ||
                          std::find(without.begin(), without.end(), *id) != without.end());
        });
    }
    return jsonText(document);
}

const JsonNode* DevCatalogue::findEntry(const std::string& id) const {
    const JsonNode* models = m_document.member("models");
    if (models == nullptr) {
        return nullptr;
    }
    // An empty optional never equals a string, so entries without an id are passed over; the first
    // of two equal ids wins.
    const auto found = std::find_if(models->elements.begin(), models->elements.end(),
                                    [&id](const JsonNode& model) { return model.string("id") == id; });
    return found == models->elements.end() ? nullptr : &*found;
}

JsonNode* DevCatalogue::findEntry(const std::string& id) {
    return const_cast<JsonNode*>(std::as_const(*this).findEntry(id));
}

std::optional<DevCatalogue::Model> DevCatalogue::model(const std::string& id) const {
    const std::lock_guard lock(m_lock);
    const JsonNode* entry = findEntry(id);
    if (entry == nullptr) {
        return std::nullopt;
    }
    Model model;
    model.id = id;
    model.provider = entry->string("provider").value_or("unknown");
    model.displayName = entry->string("displayName").value_or(id);
    model.route = entry->string("route").value_or("direct");
    model.inputPrice = price(*entry, "input");
    model.outputPrice = price(*entry, "output");
    return model;
}

std::optional<JsonNode> DevCatalogue::entry(const std::string& id) const {
    const std::lock_guard lock(m_lock);
    const JsonNode* entry = findEntry(id);
    // The caller gets its own node, since a pointer into the tree must not be used once the lock
    // is gone.
    return entry == nullptr ? std::nullopt : std::optional(*entry);
}

std::string DevCatalogue::defaultModel() const {
    const std::lock_guard lock(m_lock);
    return m_document.string("defaultModel").value_or("");
}

DevCatalogue::Counts DevCatalogue::countsOf(const std::string& provider) const {
    const std::lock_guard lock(m_lock);
    Counts counts;
    if (const JsonNode* models = m_document.member("models")) {
        for (const JsonNode& entry : models->elements) {
            if (entry.string("provider") == provider) {
                ++counts.total;
                counts.chat += entry.string("kind") == "chat" ? 1 : 0;
            }
        }
    }
    return counts;
}

DevCatalogue::Model DevCatalogue::answering(const std::optional<std::string>& asked) const {
    const std::string id = asked ? *asked : defaultModel();
    if (std::optional<Model> found = model(id)) {
        return *found;
    }
    // A model the catalogue does not list answers all the same, served as its id says, unpriced.
    const bool openRouter = id.rfind("or:", 0) == 0;
    const bool local = id.rfind("local:", 0) == 0;
    return Model{id, openRouter ? "openrouter" : local ? "local" : "unknown",
                 id, openRouter ? "openrouter" : local ? "local" : "direct",
                 {}, {}};
}

void DevCatalogue::apply(const JsonNode& body) {
    const std::lock_guard lock(m_lock);
    if (const JsonNode* dock = body.member("dock")) {
        m_document.members["dock"] = *dock;
        return;
    }
    const std::optional<std::string> id = body.string("id");
    JsonNode* entry = id ? findEntry(*id) : nullptr;
    if (entry == nullptr) {
        return;
    }
    // A flag the body leaves out keeps its stored value.
    for (const char* flag : {"hidden", "favorite"}) {
        if (const std::optional<bool> value = body.boolean_(flag)) {
            entry->members[flag] = boolNode(*value);
        }
    }
    // Only true acts: the default moves when another model is named, and false does not unset it.
    if (body.boolean_("default") == true) {
        m_document.members["defaultModel"] = textNode(*id);
    }
}

} // namespace devserver
