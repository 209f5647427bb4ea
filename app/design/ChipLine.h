#pragma once
// A titled line of chips: the muted title above the chips, which wrap onto more lines 5 pixels apart;
// a chip wider than the line keeps its width and sits alone on its line.
#include <QList>
#include <QString>
#include <QWidget>

namespace parlane {

class FlowLayout;

class ChipLine : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal chipSpacing = 5;

    // Takes ownership of the chips.
    ChipLine(const QString& title, const QList<QWidget*>& chips, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    const QList<QWidget*>& chips() const { return m_chips; }
    FlowLayout* flow() const { return m_flow; }

private:
    QString m_title;
    QList<QWidget*> m_chips;
    FlowLayout* m_flow = nullptr;
};

} // namespace parlane
