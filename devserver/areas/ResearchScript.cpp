/*
 * Writes the fixed script of a research run: the sources, plan and report text, and the timed
 * frames that carry them. frames lays out the whole run in advance, with due times that depend
 * only on a frame's position and the pace, so the same request and options give the same run. The
 * report is cut once into pieces that join up again exactly, which lets report and the "text"
 * frames agree. block then turns a single frame into the bytes sent to the client.
 */
#include "areas/ResearchScript.h"

#include "JsonText.h"

#include <algorithm>

namespace devserver {

namespace {

struct Page {
    const char* url;
    const char* title;
};

// The order matters: source n is entry n - 1, and the report cites these numbers as [1] to [5].
// The fourth is the one that sourceJson makes fail.
const Page pages[] = {
    {"https://www.quebec.ca/agriculture/erable", "La production acéricole au Québec"},
    {"https://ppaq.ca/fr/statistiques", "Statistiques de la filière – PPAQ"},
    {"https://ouranos.ca/climat-erable", "Climat et coulée de l'érable"},
    {"https://example.org/page-introuvable", "Page introuvable"},
    {"https://www.erudit.org/fr/revues/acer", "Rendement des érablières : une revue"},
};

std::string planJson() {
    // Builds an array of JSON strings. The result is already JSON, which is why it is added with
    // raw below and not quoted again.
    const auto list = [](std::initializer_list<const char*> items) {
        std::vector<std::string> texts;
        for (const char* item : items) {
            texts.push_back(jsonString(item));
        }
        return jsonArray(texts);
    };
    return JsonObject()
        .raw("subquestions", list({"Combien le Québec produit-il de sirop d'érable ?",
                                   "Comment le climat change-t-il la saison des sucres ?"}))
        .raw("queries", list({"production sirop érable Québec", "climat coulée érable"}))
        .raw("evidence_needed", list({"volumes annuels", "dates de coulée"}))
        .str();
}

// n runs from 1 to 5 and is not checked. The first pass, with fetched false, announces a source;
// the second reports it read, except source 4, which keeps "fetched" false and gains "error".
std::string sourceJson(int n, bool fetched) {
    const Page& page = pages[n - 1];
    JsonObject source;
    source.number("n", n)
        .text("url", page.url)
        .text("title", page.title)
        .boolean("fetched", fetched && n != 4);
    if (fetched && n == 4) {
        source.boolean("error", true);
    }
    return source.str();
}

std::string step(const std::string& name) {
    return JsonObject().text("step", name).str();
}

} // namespace

const std::vector<std::string>& ResearchScript::reportDeltas() {
    // Built on the first call and kept, so later calls return the same pieces; the language makes
    // this initialization thread-safe.
    static const std::vector<std::string> deltas = [] {
        std::string text = "# La production de sirop d'érable au Québec\n\n";
        for (int section = 1; section <= 4; ++section) {
            text += "## Constat " + std::to_string(section) + "\n\n";
            for (int sentence = 0; sentence < 6; ++sentence) {
                text += "Les érablières du Québec fournissent l'essentiel du sirop mondial et la saison des "
                        "sucres "
                        "dépend du gel et du dégel [" +
                        std::to_string((section + sentence) % 5 + 1) + "]. ";
            }
            text += "\n\n- volumes annuels stables\n- coulée plus précoce\n\n";
        }
        // 200 pieces, cut only at spaces (never inside a character).
        std::vector<std::string> pieces;
        size_t from = 0;
        for (int piece = 1; piece <= 200; ++piece) {
            // The multiplication comes first so that rounding does not add up: for 4000 bytes,
            // piece 1 would aim at byte 20 and piece 2 at byte 40.
            size_t to = text.size() * piece / 200;
            if (piece < 200) {
                // Moves the cut on to the next space, which then opens the following piece. from +
                // 1 makes the cut advance by at least one byte, and a search without result stays
                // npos, which the next line turns into the end of the text.
                to = std::max(text.find(' ', to), from + 1);
                to = to == std::string::npos ? text.size() : to;
            } else {
                // The last piece takes whatever is left, so no text is lost when the pieces are
                // joined.
                to = text.size();
            }
            pieces.push_back(text.substr(from, to - from));
            from = to;
        }
        return pieces;
    }();
    return deltas;
}

std::string ResearchScript::report() {
    std::string whole;
    for (const std::string& piece : reportDeltas()) {
        whole += piece;
    }
    return whole;
}

std::string ResearchScript::cost() {
    // Kept as text so that it passes into the "done" frame digit for digit, with no floating-point
    // formatting.
    return "0.1875";
}

// data must be a single line, since only one "data:" prefix is written; a line break in it would
// end the field early. Id 3, name "step" and data "{}" give the lines "id: 3", "event: step",
// "data: {}" and a blank one.
std::string ResearchScript::block(long long id, const std::string& name, const std::string& data) {
    std::string out;
    if (id >= 0) {
        out += "id: " + std::to_string(id) + "\n";
    }
    return out + "event: " + name + "\ndata: " + data + "\n\n";
}

// The normal variant gives 220 frames: 16 up to the second evidence count, the extraction step,
// 200 text pieces, and the synthesis step, "done" and "end".
std::vector<ResearchFrame> ResearchScript::frames(const ResearchAsk& ask, const ResearchOptions& options) {
    using Variant = ResearchOptions::Variant;
    std::vector<ResearchFrame> frames;
    const auto add = [&frames, &options](const std::string& name, const std::string& data) {
        // The frame count before the insertion sets the time, so at 12 ms the first frame is due
        // at 0 and the 220th at 2628 ms. An extra frame from a variant shifts the later ones by
        // one pace.
        frames.push_back({options.pace * static_cast<long long>(frames.size()), name, data});
    };
    add("run", JsonObject().text("runId", ask.runId).str());
    if (options.variant == Variant::errorBeforeStart) {
        // The run is over after three frames and carries no "start", hence no conversation of its
        // own.
        add("error", JsonObject().text("message", "Modèle de recherche indisponible.").str());
        add("end", "{}");
        return frames;
    }
    add("start", JsonObject()
                     .text("id", ask.researchId)
                     .text("conversationId", ask.conversationId)
                     .text("model", ask.modelId)
                     .text("question", ask.question)
                     .boolean("resumed", ask.resumed)
                     .str());
    add("step",
        JsonObject().text("step", "plan").raw("detail", JsonObject().raw("plan", planJson()).str()).str());
    for (int n = 1; n <= 5; ++n) {
        add("source", sourceJson(n, false));
    }
    add("step", step("discovery"));
    if (options.variant == Variant::unknownEvents) {
        add("thinking", JsonObject().text("note", "Je compare les sources.").str());
    }
    for (int n = 1; n <= 5; ++n) {
        add("source", sourceJson(n, true));
    }
    add("evidence", JsonObject().number("n", 1).number("count", 3).str());
    // Sends the numbers as strings on purpose beside the plain numbers above;
    // researchStateNumberText reads both forms.
    add("evidence", JsonObject().text("n", "2").text("count", "2").str());
    add("step", step("extraction"));
    const std::vector<std::string>& deltas = reportDeltas();
    for (size_t index = 0; index < deltas.size(); ++index) {
        // Before piece 100 of 0 to 199. The extra frame is added to the pieces and replaces none,
        // so the report is still whole.
        if (index == deltas.size() / 2) {
            if (options.variant == Variant::badData) {
                add("text", "pas du JSON");
            } else if (options.variant == Variant::unknownEvents) {
                add("progress", JsonObject().number("percent", 50).str());
            }
        }
        add("text", JsonObject().text("delta", deltas[index]).str());
    }
    add("step", step("synthesis"));
    add("done", JsonObject()
                    .raw("costUsd", cost())
                    .text("status", "complete")
                    .text("conversationId", ask.conversationId)
                    .str());
    add("end", "{}");
    return frames;
}

} // namespace devserver
