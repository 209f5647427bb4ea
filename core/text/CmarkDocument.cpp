/*
 * Parses UTF-8 Markdown into a node tree that the object holds until its destructor frees it. The
 * constructor fetches the extensions, attaches them to a parser allocating through the arena, then
 * runs the parse under a process-wide lock.
 */
#include "text/CmarkDocument.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <QMutex>

#include <mutex>

namespace parlane {

namespace {

struct Extensions {
    cmark_syntax_extension* table = nullptr;
    cmark_syntax_extension* strikethrough = nullptr;
    cmark_syntax_extension* taskList = nullptr;
};

// Registration fills a global registry without a lock: it must happen once, before any parse.
const Extensions& extensions() {
    static const Extensions registered = [] {
        cmark_gfm_core_extensions_ensure_registered();
        return Extensions{cmark_find_syntax_extension("table"), cmark_find_syntax_extension("strikethrough"),
                          cmark_find_syntax_extension("tasklist")};
    }();
    return registered;
}

QMutex& parseLock() {
    static QMutex lock;
    return lock;
}

} // namespace

CmarkDocument::CmarkDocument(const QByteArray& utf8) {
    const Extensions& found = extensions();
    cmark_parser* parser = cmark_parser_new_with_mem(CMARK_OPT_VALIDATE_UTF8, CmarkArena::allocator());
    for (cmark_syntax_extension* extension : {found.table, found.strikethrough, found.taskList}) {
        // A lookup yields null for an unregistered name; that syntax then stays plain text.
        if (extension != nullptr) {
            cmark_parser_attach_syntax_extension(parser, extension);
        }
    }
    {
        // The lock spans both calls because cmark parses inlines, where the shared character table
        // matters, in the finish step.
        QMutexLocker locker(&parseLock());
        cmark_parser_feed(parser, utf8.constData(), static_cast<size_t>(utf8.size()));
        document = cmark_parser_finish(parser);
    }
    cmark_parser_free(parser);
}

CmarkDocument::~CmarkDocument() {
    if (document != nullptr) {
        // The arena member is destroyed only after this body, so the nodes' memory still exists
        // here.
        cmark_node_free(document);
    }
}

cmark_syntax_extension* CmarkDocument::taskListExtension() {
    return extensions().taskList;
}

} // namespace parlane
