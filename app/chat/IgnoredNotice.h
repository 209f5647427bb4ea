#pragma once
// The generation parameters the server did not apply to the turn under way, each with the server's
// reason, on a small floating surface above the composer's text: "param : raison · …" on at most
// two lines. The composer shows it only while a turn runs.
#include "models/AppliedParameters.h"

#include <QList>
#include <QWidget>

namespace parlane {

class ElidedLabel;

class IgnoredNotice : public QWidget {
    Q_OBJECT

public:
    static constexpr int maximumLines = 2;

    explicit IgnoredNotice(QWidget* parent = nullptr);

    void setIgnored(const QList<AppliedParameters::Ignored>& ignored);

    // Each entry as its name, " : " and its reason (a no-break space before the colon), joined by
    // " · ".
    static QString text(const QList<AppliedParameters::Ignored>& ignored);

    ElidedLabel* label() const { return m_label; }

private:
    ElidedLabel* m_label;
};

} // namespace parlane
