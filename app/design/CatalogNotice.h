#pragma once
// One muted line saying that a model was not tested by the owner's bench: served by the local
// inference service, or listed by the OpenRouter catalogue (any route other than "local").
#include <QString>
#include <QWidget>

class QPainter;

namespace parlane {

class CatalogNotice : public QWidget {
    Q_OBJECT

public:
    CatalogNotice(bool compact, const QString& route, QWidget* parent = nullptr);

    bool compact() const { return m_compact; }
    QString route() const { return m_route; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static QString text(bool compact, const QString& route);
    static QString toolTipText(const QString& route);
    static const QFont& font();
    static QSizeF sizeFor(bool compact, const QString& route);
    // Draws the line in `rect`, elided at the right when it does not fit (it never wraps).
    static void paint(QPainter& painter, const QRectF& rect, bool compact, const QString& route);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_compact;
    QString m_route;
};

} // namespace parlane
