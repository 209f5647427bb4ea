#pragma once
// Paints one run of the research list: the question on at most two lines, then the status pill ("en
// cours" with the radio-waves symbol while the run still streams on the server, else its status), the
// number of sources and the cost, then the model's name and how long ago the run was created. The row
// of the opened run stands on the accent at 12 %. A run the screen cannot open now (a run is followed)
// is drawn dimmed. Main thread only.
#include "design/DesignTokens.h"
#include "models/ResearchRun.h"

#include <QStyledItemDelegate>

#include <optional>

namespace parlane {

class ResearchRunRow : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The pill of a run: its text, colour and symbol.
    struct Pill {
        QString text;
        ColorRole color = ColorRole::accent;
        std::optional<QString> symbol;
        bool operator==(const Pill&) const = default;
    };
    static Pill pillFor(const ResearchRun& run);
    // "7 sources" (the same words for one), none without a count of at least 1.
    static std::optional<QString> sourcesText(const ResearchRun& run);
    // The cost with three decimals under one cent, none without a cost above 0.
    static std::optional<QString> costText(const ResearchRun& run);
    // "· il y a 3 min" after the model's name, none without a creation date.
    static std::optional<QString> ageText(const ResearchRun& run, const QDateTime& now);
    // The whole row as one accessible text.
    static QString accessibleText(const ResearchRun& run, const QString& modelName, const QDateTime& now);

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace parlane
