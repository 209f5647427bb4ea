#pragma once
// One file of the context panel on one line: its symbol (given, or the one of its file type) in
// `muted`, its name in 13 px shortened in the middle when too long, and at the right its detail (sizes,
// pages, tokens) whole, in 11.5 px medium with digits of equal width. The name is the tooltip; read as
// one element.
#include <QString>
#include <QWidget>

#include <optional>

namespace parlane {

class FileLine : public QWidget {
    Q_OBJECT

public:
    static constexpr int symbolBox = 16;
    static constexpr int spacing = 6;

    FileLine(const QString& name, const QString& detail,
             const std::optional<QString>& systemImage = std::nullopt, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    QString detail() const { return m_detail; }
    // The symbol drawn: the one given, else the one of the name's file type.
    QString symbol() const { return m_symbol; }
    // The name as drawn at the current width.
    QString displayedName() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal detailWidth() const;
    qreal nameRoom(qreal width) const;

    QString m_name;
    QString m_detail;
    QString m_symbol;
};

} // namespace parlane
