#pragma once
// ConstellationFacts: one conversation of the constellation in two short lines. The first sums it
// up: its message count, its cost and how long ago it was last active ("4 messages · 0.0123 $ · 3 j").
// The second, smaller, names its project (with the project's colour), its branch and how many
// conversations it is linked to. The hover card and the list's selection show it. Figures keep equal
// widths; names that do not fit are cut with "…", the link count never is.
#include "models/Constellation.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QWidget>

#include <optional>

namespace parlane {

class ConstellationFacts : public QWidget {
    Q_OBJECT

public:
    explicit ConstellationFacts(QWidget* parent = nullptr);

    // Shows `node` with its number of linked conversations, its last activity told against now.
    void setNode(const Constellation::Node& node, qint64 links);
    void setNode(const Constellation::Node& node, qint64 links, const QDateTime& now);

    // ---- the texts ----
    // "N message(s)", then the cost (four decimals under a cent) and the last activity when known,
    // joined by " · ".
    static QString summary(const Constellation::Node& node, const QDateTime& now);
    // The project's name when it has a non-empty one.
    static std::optional<QString> projectText(const Constellation::Node& node);
    // The branch label when non-empty, else "bifurcation" for a conversation that has a parent.
    static std::optional<QString> branchText(const Constellation::Node& node);
    // "0 lien", "1 lien", "2 liens".
    static QString linkCountText(qint64 links);

    // What the widget shows, for tests.
    QString summaryShown() const { return m_summary; }
    std::optional<QString> projectShown() const { return m_project; }
    std::optional<QString> branchShown() const { return m_branch; }
    QString linksShown() const { return m_links; }
    // The colour of the project's dot; none when the colour string does not read (the neutral dot).
    std::optional<QColor> projectColorShown() const { return m_projectColor; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct RowParts;
    RowParts rowParts(qreal width) const;
    void changed();

    QString m_summary;
    std::optional<QString> m_project;
    std::optional<QColor> m_projectColor;
    std::optional<QString> m_branch;
    QString m_links;
};

} // namespace parlane
