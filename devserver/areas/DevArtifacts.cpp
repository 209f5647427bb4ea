/*
 * Holds a fixed table of sample artifacts in memory and turns one of them into JSON on request.
 * The table is built on first use and never changes afterwards, so both public functions read it
 * without a lock. ids() walks its keys and json() looks one up, so each id the first returns is
 * accepted by the second. A new sample needs no more than a new row.
 */
#include "areas/DevArtifacts.h"

#include "JsonText.h"

#include <map>

namespace devserver::DevArtifacts {

namespace {

struct Entry {
    std::string type;
    std::optional<std::string> language;
    std::string title;
    std::optional<std::string> content;
    std::string id; // as answered, when it differs from the one asked
};

std::string bigSvg() {
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100">)";
    const std::string dot = R"(<circle cx="10" cy="10" r="3" fill="#c33"/>)";
    // The size is tested before each append, so the drawing passes 3 MiB (3,145,728 bytes) by less
    // than one circle, plus the closing tag. Whole elements are appended, which keeps the document
    // well formed wherever the loop stops.
    while (svg.size() < 3u * 1024 * 1024) {
        svg += dot;
    }
    return svg + "</svg>";
}

std::string fiftyOverTwoHundred() {
    std::string json = "[";
    for (int index = 0; index < 250; ++index) {
        // The comma goes before each number but the first, giving "[0,1,…,249]" without the
        // trailing comma that JSON forbids.
        json += (index > 0 ? "," : "") + std::to_string(index);
    }
    return json + "]";
}

// The map sorts its keys by byte, so ids() returns "art_react", then "art_react_JSX", then
// "art_react_jsx", whatever the order of the rows below.
const std::map<std::string, Entry>& entries() {
    static const std::map<std::string, Entry> table = {
        {"art_html",
         {"html", "html", "Page d'accueil", "<!doctype html><h1>Bonjour</h1><script>alert(1)</script>", {}}},
        {"art_svg",
         {"svg",
          "svg",
          "Logo",
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="60"><rect width="120" height="60" fill="#36c"/><circle cx="60" cy="30" r="20" fill="#fc3"/></svg>)",
          {}}},
        {"art_svg_broken", {"svg", "svg", "Dessin cassé", "<svg><rect", {}}},
        {"art_svg_huge", {"svg", "svg", "Dessin énorme", bigSvg(), {}}},
        {"art_react_jsx", {"react", "jsx", "Compteur", "export default () => <button>+</button>;", {}}},
        {"art_react_JSX", {"react", "JSX", "Compteur", "export default () => <button>+</button>;", {}}},
        {"art_react", {"react", std::nullopt, "Compteur", "export default () => <button>+</button>;", {}}},
        {"art_mermaid", {"mermaid", std::nullopt, "Flux", "graph TD; A-->B;", {}}},
        {"art_python", {"python", "python", "tri.py", "print(sorted([3, 1, 2]))\n", {}}},
        {"art_json",
         {"code",
          "json",
          "Données",
          R"({"nom":"Parlane","liste":)" + fiftyOverTwoHundred() + R"(,"actif":true})",
          {}}},
        {"art_csv",
         {"code",
          "csv",
          "Tableau",
          "nom,citation\nAda,\"Elle dit \"\"bonjour\"\", puis part\"\nBob,\"a,b\"\n",
          {}}},
        {"art_latex_dollar", {"latex", std::nullopt, "Formule", "$E = mc^2$", {}}},
        {"art_latex_bare", {"math", std::nullopt, "Formule nue", "\\frac{a}{b}", {}}},
        {"art_empty", {"html", "html", "Sans contenu", std::nullopt, {}}},
        {"art_hostile_id", {"html", "html", "Page", "<p>x</p>", "../x"}},
        {"art_hostile_title", {"python", "python", "../a/b", "print(1)\n", {}}},
        // Markup where text is expected: shown as written, never rendered.
        {"art_markup",
         {"<b>x</b><img src=\"file:///tmp/parlane-markup.png\">",
          std::nullopt,
          "<b>x</b><img src=\"file:///tmp/parlane-markup.png\">",
          "print(1)\n",
          {}}},
    };
    return table;
}

} // namespace

std::vector<std::string> ids() {
    std::vector<std::string> list;
    for (const auto& [id, entry] : entries()) {
        list.push_back(id);
    }
    return list;
}

std::optional<std::string> json(const std::string& id) {
    const auto found = entries().find(id);
    if (found == entries().end()) {
        return std::nullopt;
    }
    const Entry& entry = found->second;
    JsonObject artifact;
    // The key asked for and the id answered can differ: "art_hostile_id" is answered with the id
    // "../x".
    artifact.text("id", entry.id.empty() ? id : entry.id)
        .text("type", entry.type)
        .number("version", 2)
        .text("title", entry.title)
        .boolean("saved", false);
    // A missing language or content leaves its key out of the object, as "art_empty" does for
    // content, rather than writing null.
    if (entry.language) {
        artifact.text("language", *entry.language);
    }
    if (entry.content) {
        artifact.text("content", *entry.content);
    }
    return artifact.str();
}

} // namespace devserver::DevArtifacts
