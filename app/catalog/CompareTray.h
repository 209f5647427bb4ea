#pragma once
// The floating tray of the models chosen for comparison: "COMPARER", one removable chip per chosen
// model in the order chosen (its short name; an id the catalogue no longer holds is named from the
// id), a hint while fewer than two are chosen, then "Tableau comparatif" and "Ouvrir dans l'Arena"
// (both need two) and a button that empties the comparison. A 46-pixel capsule on a floating surface;
// on a screen too narrow for that line, the actions go under the chips.
// Reads and changes only the explorer's comparison; what the two buttons lead to is the screen's.
#include "design/FloatSurface.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QBoxLayout;
class QLabel;
class QPushButton;

namespace parlane {

class CatalogStore;
class ExplorerModel;
class FlowLayout;
class IconButton;

class CompareTray : public FloatSurface {
    Q_OBJECT

public:
    static constexpr int trayHeight = 46;
    static constexpr int insetX = 14;
    static constexpr int spacing = 10;
    static constexpr int chipHeight = 26;

    // The spoken label of a chip's remove button.
    static QString removeLabel(const QString& fullName);

    CompareTray(ExplorerModel& model, CatalogStore& catalog, std::function<void()> open,
                std::function<void()> arena, QWidget* parent = nullptr);

    QPushButton* tableButton() const { return m_table; }
    QPushButton* arenaButton() const { return m_arena; }
    IconButton* clearButton() const { return m_clear; }
    QLabel* hint() const { return m_hint; }
    // The chips in order, and each chip's remove button.
    const QList<QWidget*>& chips() const { return m_chips; }
    QList<QAbstractButton*> removeButtons() const;

    // Lays the tray out for a screen `available` pixels wide and returns the size it then takes: one
    // line at its natural size when that fits, else `available` wide with the actions under the
    // chips, the chips wrapping as they need.
    QSize fitTo(int available);
    bool isStacked() const;

private:
    void rebuild();
    void setStacked(bool stacked);

    ExplorerModel& m_model;
    CatalogStore& m_catalog;
    QBoxLayout* m_groups = nullptr;
    FlowLayout* m_chipRow = nullptr;
    QWidget* m_rule = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_hint = nullptr;
    QPushButton* m_table = nullptr;
    QPushButton* m_arena = nullptr;
    IconButton* m_clear = nullptr;
    QList<QWidget*> m_chips;
};

} // namespace parlane
