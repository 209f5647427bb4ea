#pragma once
// ModelCompareView: two to four catalogue models side by side, one column per model and one row per
// fact (compareLines), the most favourable figure of each numeric row in the accent colour. The
// header hands the models to the Arena or closes the sheet through the caller's callbacks. Nothing
// is fetched or changed here. Main thread only.
#include "catalog/CompareLines.h"
#include "models/AIModel.h"

#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QScrollArea;

namespace parlane {

class ModelCompareView : public QWidget {
    Q_OBJECT

public:
    static constexpr int labelWidth = 178;
    static constexpr int columnWidth = 196;
    static constexpr int sheetHeight = 640;

    ModelCompareView(const QList<AIModel>& models, const std::optional<QString>& defaultModelId,
                     std::function<void()> close, std::function<void()> arena, QWidget* parent = nullptr);

    // The window title of the comparison: « Comparaison : » and the compared models' names.
    static QString title(const QList<AIModel>& models);

    const QList<CompareLine>& lines() const { return m_lines; }
    QPushButton* arenaButton() const { return m_arena; }
    QPushButton* closeButton() const { return m_close; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The value cell of a row and column, or null.
    QWidget* valueCell(const QString& label, int column) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildHeaderBar();
    QWidget* buildTable();

    QList<AIModel> m_models;
    QList<CompareLine> m_lines;
    std::function<void()> m_onClose;
    std::function<void()> m_onArena;
    QPushButton* m_arena = nullptr;
    QPushButton* m_close = nullptr;
    QScrollArea* m_scroll = nullptr;
};

} // namespace parlane
