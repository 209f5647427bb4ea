#pragma once
// A CommonMark document parsed by cmark-gfm with the table, strikethrough and task-list extensions
// (no autolinks, no tag filter, no smart punctuation), owning its node tree. Parsing is serialised
// process-wide: cmark-gfm adds and removes the extensions' special characters in a global table while
// it parses inlines, so two parses at once could each lose the other's "~" or "|". The tree lives in
// an arena active on the calling thread for the document's lifetime: create, convert and destroy a
// document on one thread, without another document in between.
#include "text/CmarkArena.h"

#include <QByteArray>

struct cmark_node;
struct cmark_syntax_extension;

namespace parlane {

class CmarkDocument {
public:
    explicit CmarkDocument(const QByteArray& utf8);
    ~CmarkDocument();
    CmarkDocument(const CmarkDocument&) = delete;
    CmarkDocument& operator=(const CmarkDocument&) = delete;

    cmark_node* root() const { return document; }

    // The registered task-list extension, to recognise task items.
    static cmark_syntax_extension* taskListExtension();

private:
    CmarkArena arena;
    cmark_node* document = nullptr;
};

} // namespace parlane
