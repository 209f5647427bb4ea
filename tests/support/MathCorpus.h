#pragma once
// The public corpus of TeX formulas (KaTeX screenshot cases and MathJax input tests), read from the
// corpora folder beside the project. Empty when the folder is absent: callers skip.
#include "models/JSONValue.h"

#include <QFile>
#include <QString>

#include <vector>

namespace parlane::test {

struct MathCorpusCase {
    QString id;
    QString tex;
    bool display = false;
    bool mathJaxRefuses = false; // MathJax itself reports an error for this source
};

inline QString mathCorpusPath() {
    return QStringLiteral(PARLANE_CORPORA_DIR "/math/corpus.json");
}

inline std::vector<MathCorpusCase> readMathCorpus() {
    std::vector<MathCorpusCase> cases;
    QFile file(mathCorpusPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return cases;
    }
    const std::optional<JSONValue> root = JSONValue::parse(file.readAll());
    const JSONValue* list = root ? root->find(QStringLiteral("cases")) : nullptr;
    if (list == nullptr || list->arrayRef() == nullptr) {
        return cases;
    }
    for (const JSONValue& entry : *list->arrayRef()) {
        const JSONValue* id = entry.find(QStringLiteral("id"));
        const JSONValue* tex = entry.find(QStringLiteral("tex"));
        const JSONValue* display = entry.find(QStringLiteral("display"));
        const JSONValue* refused = entry.find(QStringLiteral("mjError"));
        if (id == nullptr || tex == nullptr || id->stringRef() == nullptr || tex->stringRef() == nullptr) {
            continue;
        }
        cases.push_back({*id->stringRef(), *tex->stringRef(),
                         display != nullptr && display->boolRef() != nullptr && *display->boolRef(),
                         refused != nullptr && refused->boolRef() != nullptr && *refused->boolRef()});
    }
    return cases;
}

} // namespace parlane::test
