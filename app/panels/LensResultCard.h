#pragma once
// The card of a stored lens: the header (kind, model, "Copier le résultat", which puts the raw
// Markdown on the clipboard and says "Lens copiée"), its sources, its text as Markdown at 13 px or
// "Cette lens est vide.", its error when not empty, and the usage line (cost, duration, tokens, date;
// empty when none applies). Reads as "lens-result".
#include "models/StoredLens.h"

#include <QWidget>

#include <functional>

namespace parlane {

class CatalogStore;
class ElidedLabel;
class IconButton;
class LensCardHeader;
class LensErrorLine;
class LensSources;
class MarkdownView;

class LensResultCard : public QWidget {
    Q_OBJECT

public:
    // `copied` is told once the text is on the clipboard.
    LensResultCard(const StoredLens& lens, const QString& title, const CatalogStore& catalog,
                   std::function<void()> copied, QWidget* parent = nullptr);

    const StoredLens& lens() const { return m_lens; }
    QString title() const { return m_title; }
    LensCardHeader* header() const { return m_header; }
    IconButton* copyButton() const { return m_copy; }
    LensSources* sources() const { return m_sources; }
    MarkdownView* markdown() const { return m_markdown; }
    ElidedLabel* emptyText() const { return m_empty; }
    LensErrorLine* errorLine() const { return m_error; }
    QString usageText() const { return m_usageText; }

private:
    StoredLens m_lens;
    QString m_title;
    LensCardHeader* m_header;
    IconButton* m_copy;
    LensSources* m_sources = nullptr;
    MarkdownView* m_markdown = nullptr;
    ElidedLabel* m_empty = nullptr;
    LensErrorLine* m_error = nullptr;
    QString m_usageText;
};

} // namespace parlane
