#pragma once
// One research run drawn in full, in four cards: the header (question, status pill, model, cost,
// the phase track, an optional note and error, and the caller's actions), the plan (only when there is
// one), the sources and the report. The research screen gives it either the run it follows live or a
// stored run it opened; `setValues` updates the cards in place, part by part, so a live run's frequent
// publications touch only what changed: labels are set, sources are applied by number, and the report
// goes to a `MarkdownView` (at 13 px) that rebuilds only its last chunk. Main thread only.
#include "models/ResearchPlan.h"
#include "models/ResearchSource.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace parlane {

class Banner;
class CatalogStore;
class CardFrame;
class FigureLabel;
class MarkdownView;
class MetaChip;
class ResearchPhaseTrack;
class ResearchPlanView;
class ResearchSourceList;
class StatusPill;
class TokenLabel;

class ResearchRunView : public QWidget {
    Q_OBJECT

public:
    // The report's base font size.
    static constexpr qreal reportFontSize = 13;

    // What the view shows. `status` "?" means no known status (no pill); `active` is true while the
    // run is followed and still runs.
    struct Values {
        QString question;
        std::optional<QString> modelId;
        QString status = QStringLiteral("?");
        int completedPhases = 0;
        bool active = false;
        std::optional<ResearchPlan> plan;
        QList<ResearchSource> sources;
        QString report;
        std::optional<double> costUsd;
        std::optional<QString> error;
        std::optional<QString> note;
        bool operator==(const Values&) const = default;
    };

    // The cost chip's text for `costUsd`, none when there is no cost to show (none, 0 or less).
    static std::optional<QString> costText(std::optional<double> costUsd);
    // "3 lues / 5": sources fetched, then all sources.
    static QString sourceCountText(const QList<ResearchSource>& sources);

    // `actions` is placed, unchanged, at the end of the header card.
    ResearchRunView(CatalogStore& catalog, QWidget* actions, QWidget* parent = nullptr);

    const Values& values() const { return m_values; }
    void setValues(const Values& values);

    // The parts, for tests.
    TokenLabel* questionLabel() const { return m_question; }
    StatusPill* statusPill() const { return m_statusPill; }
    QWidget* modelBadge() const { return m_modelBadge; }
    MetaChip* costChip() const { return m_cost; }
    ResearchPhaseTrack* phaseTrack() const { return m_phases; }
    QWidget* note() const { return m_note; }
    Banner* errorBanner() const { return m_error; }
    CardFrame* planCard() const { return m_planCard; }
    ResearchPlanView* planView() const { return m_plan; }
    ResearchSourceList* sourceList() const { return m_sources; }
    FigureLabel* sourceCount() const { return m_sourceCount; }
    MarkdownView* reportView() const { return m_report; }
    QWidget* reportNote() const { return m_reportNote; }
    QWidget* reportProgress() const { return m_reportProgress; }
    QLabel* reportProgressText() const { return m_reportProgressText; }

    // A card heading: the symbol and the title in the headline font.
    static QWidget* heading(const QString& symbol, const QString& title, QWidget* parent);
    // A caption in the secondary colour after the "info.circle" symbol, wrapping.
    static QWidget* infoLine(const QString& text, QWidget* parent);

private:
    CardFrame* card(QWidget* content);
    QWidget* buildHeader(QWidget* actions);
    QWidget* buildSources();
    QWidget* buildReport();
    void applyStatusRow(const Values& values, bool force);
    void applyNoteAndError(const Values& values, bool force);
    void applyReport(const Values& values);

    CatalogStore& m_catalog;
    Values m_values;
    bool m_shown = false;

    QVBoxLayout* m_headerColumn = nullptr;
    TokenLabel* m_question = nullptr;
    QWidget* m_statusRow = nullptr;
    StatusPill* m_statusPill = nullptr;
    QWidget* m_modelBadge = nullptr;
    MetaChip* m_cost = nullptr;
    ResearchPhaseTrack* m_phases = nullptr;
    QWidget* m_note = nullptr;
    Banner* m_error = nullptr;

    CardFrame* m_planCard = nullptr;
    ResearchPlanView* m_plan = nullptr;
    ResearchSourceList* m_sources = nullptr;
    FigureLabel* m_sourceCount = nullptr;

    MarkdownView* m_report = nullptr;
    QWidget* m_reportNote = nullptr;
    QWidget* m_reportProgress = nullptr;
    QLabel* m_reportProgressText = nullptr;
    QLabel* m_noReport = nullptr;
};

} // namespace parlane
