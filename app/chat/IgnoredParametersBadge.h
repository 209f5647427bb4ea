#pragma once
// The warning at the end of an answer's action bar when the server did not apply some of the turn's
// parameters: "1 non appliqué", "3 non appliqués"; the tooltip and the spoken label name each parameter
// with the server's reason.
#include "models/AppliedParameters.h"

#include <QWidget>

namespace parlane {

class IgnoredParametersBadge : public QWidget {
    Q_OBJECT

public:
    static constexpr int symbolSize = 12;
    static constexpr int spacing = 4;

    explicit IgnoredParametersBadge(QWidget* parent = nullptr);

    void setIgnored(const QList<AppliedParameters::Ignored>& ignored);
    const QString& text() const { return m_text; }

    static QString badgeText(qsizetype count);
    static QString toolTipText(const QList<AppliedParameters::Ignored>& ignored);
    static QString accessibleText(const QList<AppliedParameters::Ignored>& ignored);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

} // namespace parlane
