#pragma once
// "Prochaine requête": the server's estimate of the next request, with the "ESTIMATION" badge at the
// right of the title: "≈ N jetons" large with the share of the context window, the gauge, the
// window's size, the images that are not counted, and where the estimate comes from. A new estimate
// updates the section in place, so the figure rolls in and the gauge slides.
#include "models/ContextReport.h"
#include "panels/PanelSection.h"

#include <optional>

namespace parlane {

class ContextGauge;
class ElidedLabel;
class FigureLabel;
class PanelRow;
class SourceNote;

class EstimateSection : public PanelSection {
    Q_OBJECT

public:
    EstimateSection(const ContextReport::Estimate& estimate, std::optional<qint64> contextWindow,
                    QWidget* parent = nullptr);

    void update(const ContextReport::Estimate& estimate, std::optional<qint64> contextWindow);

    FigureLabel* headline() const { return m_headline; }
    FigureLabel* percent() const { return m_percent; }
    ContextGauge* gauge() const { return m_gauge; }
    // Null while the window is unknown / no image is counted out.
    ElidedLabel* windowNote() const;
    PanelRow* imagesRow() const { return m_images; }

private:
    FigureLabel* m_headline;
    FigureLabel* m_percent;
    ContextGauge* m_gauge;
    ElidedLabel* m_windowNote;
    PanelRow* m_images = nullptr;
    SourceNote* m_source;
};

} // namespace parlane
