#pragma once
// ArenaModelChips: the first row of the Arena's setup card: one chip per model chosen for the next
// comparison (its mark, name and route badge, and a control that removes it), the button that opens
// the model picker ("Choisir des modèles", then "Ajouter") and the count out of six. The row wraps
// through a `FlowLayout` that never clamps its items and reports its widest line, so a chip wider than
// the card overflows alone on its line. While a comparison runs the chips still show but nothing can
// be removed or added. The picker opens as a popover under the add button, built anew each time (an
// empty search, every route); the button looks selected while it is open. Main thread only.
#include "catalog/PopoverFrame.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace parlane {

class ArenaModelPicker;
class ArenaViewModel;
class CatalogStore;
class ChipButton;
class FigureLabel;
class FlowLayout;
class IconButton;

class ArenaModelChips : public QWidget {
    Q_OBJECT

public:
    static constexpr int itemHeight = 28;
    static constexpr int spacing = 6;

    ArenaModelChips(ArenaViewModel& model, CatalogStore& catalog, QWidget* parent = nullptr);
    ~ArenaModelChips() override;

    // Opens the picker under the add button (nothing while it is open).
    void openPicker();
    bool isPickerOpen() const { return bool(m_popover); }
    // The open picker, null while closed.
    ArenaModelPicker* picker() const;

    // The parts, for tests: the ids of the chips in order, their remove controls, the add button and
    // the counter.
    QStringList chipIds() const;
    QList<IconButton*> removeButtons() const;
    ChipButton* addButton() const { return m_add; }
    FigureLabel* counter() const { return m_counter; }
    FlowLayout* flow() const { return m_flow; }

signals:
    void pickerOpenChanged(bool open);

private:
    void rebuild();
    void refreshState();

    ArenaViewModel& m_model;
    CatalogStore& m_catalog;
    FlowLayout* m_flow;
    QList<QWidget*> m_chips;
    ChipButton* m_add;
    FigureLabel* m_counter;
    QPointer<PopoverFrame> m_popover;
};

} // namespace parlane
