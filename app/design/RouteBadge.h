#pragma once
// A small capsule naming the route that serves a model ("LOCAL", "OPENROUTER"). The direct route is
// never badged: the badge then stays hidden and takes no space.
#include <QString>
#include <QWidget>

class QPainter;

namespace parlane {

class RouteBadge : public QWidget {
    Q_OBJECT

public:
    explicit RouteBadge(const QString& route, QWidget* parent = nullptr);

    QString route() const { return m_route; }
    void setRoute(const QString& route);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Whether `route` is badged at all.
    static bool isShown(const QString& route);
    static QString text(const QString& route);
    static QString accessibilityLabel(const QString& route);
    static QString toolTipText(const QString& route);
    static QFont font();
    // The badge's ideal size; empty for the direct route.
    static QSizeF sizeFor(const QString& route);
    // Draws the badge of `route` with `rect` as its frame.
    static void paint(QPainter& painter, const QRectF& rect, const QString& route);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_route;
};

} // namespace parlane
