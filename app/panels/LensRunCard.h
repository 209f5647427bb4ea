#pragma once
// The card of the lens being run: the header (kind, model breathing while it runs, "Arrêter" — "Arrêt…"
// and disabled while the stop waits — or, once finished, "Fermer"), the steps, the sources so far,
// the streamed text as Markdown at 13 px (or "Envoi de la demande…" / "Le modèle rédige…" while
// nothing has come), and the run's error. A light line runs along its top edge until it finishes.
// `setRun` updates it in place, so the Markdown view lays out only the text's last chunk.
#include "streaming/LensAccumulator.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace parlane {

class CatalogStore;
class ChipButton;
class ElidedLabel;
class IconButton;
class LensCardHeader;
class LensErrorLine;
class LensSources;
class LensSteps;
class MarkdownView;
class PanelLoadingLine;

class LensRunCard : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<QString(const QString& kindId)> label;
        std::function<void()> cancel;
        std::function<void()> close;
    };

    LensRunCard(const CatalogStore& catalog, Actions actions, QWidget* parent = nullptr);

    void setRun(const LensAccumulator& run, bool cancelling);

    LensCardHeader* header() const { return m_header; }
    ChipButton* stopButton() const { return m_stop; }
    IconButton* closeButton() const { return m_close; }
    LensSteps* steps() const { return m_steps; }
    LensSources* sources() const { return m_sources; }
    MarkdownView* markdown() const { return m_markdown; }
    ElidedLabel* waiting() const { return m_waiting; }
    LensErrorLine* errorLine() const { return m_error; }
    PanelLoadingLine* progressLine() const { return m_progress; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Actions m_actions;
    LensCardHeader* m_header;
    ChipButton* m_stop = nullptr;
    IconButton* m_close = nullptr;
    LensSteps* m_steps;
    LensSources* m_sources;
    MarkdownView* m_markdown;
    ElidedLabel* m_waiting;
    LensErrorLine* m_error;
    PanelLoadingLine* m_progress;
};

} // namespace parlane
