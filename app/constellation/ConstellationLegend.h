#pragma once
// ConstellationLegend: what the constellation's marks mean, under the canvas. One entry per link
// kind (branch, project, topic, always in that order), each with a drawn sample, its name and how
// many links of exactly that kind the graph holds ("Projet · 12"), and the server's explanation of
// the kind when the graph carries one; then an entry on how nodes are drawn. The entries share the
// legend's width in one row; a legend too narrow to give each entry room for its caption and a few
// words a line lays them out in two columns, then in one.
#include "models/Constellation.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace parlane {

class ColumnsLayout;
class ElidedLabel;

class ConstellationLegend : public QWidget {
    Q_OBJECT

public:
    struct Row {
        QString kind;
        QString name;
    };
    // branch "Bifurcation", project "Projet", topic "Sujet".
    static const QList<Row>& rows();
    static const QString& nodesTitle();
    static const QString& nodesText();

    static constexpr int spacing = 16;
    // The least width of an entry's explanation: a few words a line.
    static constexpr int explanationLeastWidth = 120;
    static constexpr int sampleSpacing = 8;

    explicit ConstellationLegend(QWidget* parent = nullptr);

    void setGraph(const Constellation& graph);

    // How many columns the entries take at `width`: 4, 2 or 1.
    int columnsAt(int width) const;

    // The row's name and its count in `graph`: "Projet · 12". Links of another kind count nowhere.
    static QString caption(const Constellation& graph, const Row& row);

    // What the entries show, in order (the link kinds, then the nodes), for tests.
    QStringList captionsShown() const;
    // The explanation under each entry; empty where none shows.
    QStringList explanationsShown() const;

private:
    struct Entry {
        QWidget* box = nullptr;
        QWidget* sample = nullptr; // none for the nodes' entry
        ElidedLabel* caption = nullptr;
        ElidedLabel* explanation = nullptr;
    };
    Entry addEntry(QWidget* sample);

    ColumnsLayout* m_layout;
    QList<Entry> m_entries; // the link kinds, then the nodes
};

} // namespace parlane
