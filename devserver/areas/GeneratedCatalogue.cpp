/*
 * Builds a model catalogue of any size in which each property of a model is computed from its
 * index by remainders. No randomness or clock is involved, so the same count gives the same text
 * on each call. json() loops over the indexes, has each model written from its route, kind, price
 * and categories, then adds the default model and the dock. idOf() is the one source of ids,
 * shared by the models, the exclusion list, the default and the dock, which keeps them in
 * agreement.
 */
#include "areas/GeneratedCatalogue.h"

#include "JsonText.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace devserver::GeneratedCatalogue {

namespace {

struct Maker {
    const char* slug;
    const char* name;
};

// Order and size matter here: makerOf() returns positions in this array, using 40 as its length
// and the first ten entries for its extra share. Reordering the rows changes the generated ids.
constexpr std::array<Maker, 40> kMakers{{
    {"openai", "OpenAI"},
    {"anthropic", "Anthropic"},
    {"google", "Google"},
    {"meta-llama", "Meta"},
    {"mistralai", "Mistral AI"},
    {"qwen", "Qwen"},
    {"deepseek", "DeepSeek"},
    {"x-ai", "xAI"},
    {"cohere", "Cohere"},
    {"microsoft", "Microsoft"},
    {"amazon", "Amazon"},
    {"nvidia", "NVIDIA"},
    {"moonshotai", "Moonshot AI"},
    {"z-ai", "Z.ai"},
    {"perplexity", "Perplexity"},
    {"nousresearch", "Nous Research"},
    {"ai21", "AI21 Labs"},
    {"inflection", "Inflection"},
    {"baidu", "Baidu"},
    {"tencent", "Tencent"},
    {"minimax", "MiniMax"},
    {"01-ai", "01.AI"},
    {"ibm-granite", "IBM Granite"},
    {"allenai", "Ai2"},
    {"liquid", "Liquid"},
    {"sao10k", "Sao10K"},
    {"gryphe", "Gryphe"},
    {"thedrummer", "TheDrummer"},
    {"arcee-ai", "Arcee AI"},
    {"inception", "Inception"},
    {"stepfun", "StepFun"},
    {"bytedance", "ByteDance"},
    {"morph", "Morph"},
    {"reka", "Reka"},
    {"upstage", "Upstage"},
    {"alibaba", "Alibaba"},
    {"eleutherai", "EleutherAI"},
    {"aion-labs", "AionLabs"},
    {"cognitivecomputations", "Cognitive Computations"},
    {"éclair", "Éclair Labs"},
}};

constexpr std::array<const char*, 8> kFamilies{"Nova", "Atlas",  "Orion",   "Lyra",
                                               "Vega", "Zephyr", "Kestrel", "Borealis"};
constexpr std::array<const char*, 5> kVariants{"Instruct", "Chat", "Turbo", "Mini", "Pro"};
constexpr std::array<long long, 6> kWindows{8192, 32768, 128000, 200000, 400000, 1000000};

// Index 7 gives maker 7, index 14 gives (14 / 5) % 10 = 2, and index 45 wraps round to 5. For an
// index of zero or more the result stays within 0 to 39, which callers rely on when they index
// kMakers unchecked.
int makerOf(int index) {
    // The last fifth goes to the first ten makers again, so that counts differ and tie.
    return index % 5 == 4 ? (index / 5) % 10 : index % 40;
}

// std::to_chars, not printf: the client's process runs this in-process under a French locale.
std::string decimal(double value) {
    // The largest price passed in is 59.2, so 32 characters are ample and the error code of the
    // conversion is not examined.
    char buffer[32];
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    std::string text(buffer, written.ptr);
    // Three decimals are always written, so the point stops this loop before it can eat zeros of
    // the whole part. 1.200 becomes "1.2", while 0.000 becomes "0." and loses its point below.
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

// Index 10 gives "Orion-17b-10". Family and size repeat, so the index at the end is what makes
// each slug unique.
std::string slugOf(int index) {
    return std::string(kFamilies[size_t(index % 8)]) + "-" + std::to_string(7 + index % 64) + "b-" +
           std::to_string(index);
}

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Local is tested first, so index 150, a multiple of both 25 and 6, is local and not direct.
std::string generatedCatalogueRouteOf(int index) {
    if (index % 25 == 0) {
        return "local";
    }
    return index % 6 == 0 ? "direct" : "openrouter";
}

// The first matching test wins: index 667 is 23 × 29 and is an image model, not an embedding one.
// Index 0 matches the first test too.
std::string kindOf(int index) {
    if (index % 23 == 0) {
        return "image";
    }
    if (index % 29 == 0) {
        return "embedding";
    }
    if (index % 31 == 0) {
        return "tts";
    }
    if (index % 37 == 0) {
        return "chat-pro";
    }
    return index % 41 == 0 ? "search" : "chat";
}

// Prices are written raw, as JSON numbers. Index 21 costs 0.05 + 0.25 × 21 = 5.3 for input and
// four times that, 21.2, for output. The test for 13 comes before the one for 8, so index 104 gets
// -1 and not 0.
std::string pricingOf(int index, const std::string& route) {
    JsonObject pricing;
    if (route == "local") {
        return pricing.raw("input", "0").raw("output", "0").str();
    }
    if (index % 13 == 0) {
        return pricing.raw("input", "-1").raw("output", "-1").str();
    }
    const double input = index % 8 == 0 ? 0 : 0.05 + 0.25 * (index % 60);
    return pricing.raw("input", decimal(input)).raw("output", decimal(input * 4)).str();
}

std::string categoriesOf(int index, const std::string& route, const std::string& kind) {
    std::vector<std::string> categories;
    if (kind == "image") {
        categories.push_back(jsonString("image-generation"));
    }
    if (index % 5 == 0) {
        categories.push_back(jsonString("reasoning"));
    }
    if (index % 3 == 1) {
        categories.push_back(jsonString("coding"));
    }
    if (index % 4 == 1) {
        categories.push_back(jsonString("fast"));
    }
    if (index % 7 == 2) {
        categories.push_back(jsonString("long-context"));
    }
    if (route == "local") {
        categories.push_back(jsonString("local"));
    }
    // Has to follow the order of tests in pricingOf(): index 104 is a multiple of 8 but is priced
    // -1, so it must not be tagged free.
    if (index % 8 == 0 && index % 13 != 0) {
        categories.push_back(jsonString("free"));
    }
    if (index % 3 == 0) {
        categories.push_back(jsonString("open-weight"));
    }
    return jsonArray(categories);
}

std::string generatedCatalogueModelJson(int index) {
    const Maker& maker = kMakers[size_t(makerOf(index))];
    const std::string route = generatedCatalogueRouteOf(index);
    const std::string kind = kindOf(index);
    const bool available = index % 19 != 0;
    // Later tests override earlier ones. Index 12 is direct and untested, index 50 is local and
    // goes from verified back to catalog, and a multiple of 19 ends as unavailable whatever its
    // route.
    std::string status = route == "openrouter" ? "catalog" : (index % 12 == 0 ? "untested" : "verified");
    if (route == "local" && index % 50 == 0) {
        status = "catalog";
    }
    if (!available) {
        status = "unavailable";
    }
    JsonObject capabilities;
    capabilities.boolean("vision", index % 3 == 0)
        .boolean("tools", index % 2 == 0)
        .boolean("reasoning", index % 5 == 0)
        .boolean("audioInput", index % 17 == 0)
        .boolean("imageGeneration", kind == "image")
        .boolean("structuredOutput", index % 4 == 0);
    const std::string family = kFamilies[size_t(index % 8)];
    JsonObject model;
    model.text("id", idOf(index))
        .text("provider", route == "direct" ? maker.slug : route)
        .text("displayName", family + " " + std::to_string(7 + index % 64) + "B " +
                                 kVariants[size_t(index % 5)] + " " + std::to_string(index))
        .text("kind", kind)
        .text("status", status)
        .boolean("available", available)
        .boolean("hidden", index % 43 == 0)
        .boolean("favorite", index % 53 == 0)
        .text("route", route)
        .text("creator", maker.slug)
        .text("creatorName", maker.name)
        .raw("capabilities", capabilities.str())
        .raw("categories", categoriesOf(index, route, kind));
    if (index % 47 != 0) {
        model.number("contextWindow", kWindows[size_t(index % 6)]);
    }
    // Multiples of 9 have no pricing key, except local ones: index 225 is a multiple of 25 as well
    // and keeps its price of 0.
    if (index % 9 != 0 || route == "local") {
        model.raw("pricing", pricingOf(index, route));
    }
    if (index % 11 == 0) {
        // The day runs from 10 to 27, so it always has two digits and exists in November.
        model.text("lastUsedAt", "2026-11-" + std::to_string(10 + index % 18) + "T08:00:00Z");
    }
    JsonObject catalog;
    // The LL suffix on 3600 makes the product 64-bit; a 32-bit int would overflow from index
    // 596,524 on.
    catalog.text("slug", std::string(maker.slug) + "/" + lowercase(slugOf(index)))
        .number("created", 1'700'000'000LL + index * 3600LL);
    if (route == "openrouter") {
        catalog.text("source", "openrouter");
    }
    model.raw("catalog", catalog.str());
    return model.str();
}

} // namespace

// The route decides the shape: "local:" plus the slug, the bare slug for direct, or the maker as
// well for the rest, as in "or:amazon/orion-17b-10" for index 10.
std::string idOf(int index) {
    const std::string slug = lowercase(slugOf(index));
    const std::string route = generatedCatalogueRouteOf(index);
    if (route == "local") {
        return "local:" + slug;
    }
    if (route == "direct") {
        return slug;
    }
    return "or:" + std::string(kMakers[size_t(makerOf(index))].slug) + "/" + slug;
}

std::string json(int count, const std::vector<std::string>& without) {
    std::vector<std::string> models;
    // A negative count would turn into a huge size_t and make reserve throw; clamped to 0, it
    // gives an empty catalogue, since the loop does not run either.
    models.reserve(size_t(std::max(0, count)));
    for (int index = 0; index < count; ++index) {
        if (std::find(without.begin(), without.end(), idOf(index)) == without.end()) {
            models.push_back(generatedCatalogueModelJson(index));
        }
    }
    std::vector<std::string> dock;
    // These indexes are multiples of 6 and not of 25, so the dock holds direct models. Indexes
    // beyond the count are skipped: a count of 10 leaves index 6 alone. The exclusion list is not
    // consulted here or for the default model.
    for (int index : {6, 12, 18, 30}) {
        if (index < count) {
            dock.push_back(jsonString(idOf(index)));
        }
    }
    JsonObject catalogue;
    catalogue.raw("models", jsonArray(models));
    if (count > 6) {
        catalogue.text("defaultModel", idOf(6));
    }
    return catalogue.raw("dock", jsonArray(dock))
        .raw("registry", JsonObject().text("refreshedAt", "2026-12-15T06:00:00.000Z").str())
        .str();
}

} // namespace devserver::GeneratedCatalogue
