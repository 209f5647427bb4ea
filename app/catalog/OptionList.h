#pragma once
// The body of a filter popover: its option rows stacked 1 pixel apart, inset 6 on every side, at a
// fixed width; its height follows the rows.
#include "catalog/OptionRow.h"

#include <QList>
#include <QWidget>

namespace parlane {

class OptionList : public QWidget {
    Q_OBJECT

public:
    static constexpr int inset = 6;
    static constexpr int rowSpacing = 1;

    OptionList(int width, const QList<OptionRow::Spec>& rows, QWidget* parent = nullptr);

    const QList<OptionRow*>& rows() const { return m_rows; }

private:
    QList<OptionRow*> m_rows;
};

} // namespace parlane
