#pragma once
// What explains one answer, shown in the popover of its details button: the model and its route, the
// router's reason, a grid of figures (served by, tokens in and out, cost billed or estimated, first
// token, duration, end), the note on how the cost was established and the requested parameters the
// server did not apply. Only the grid's values can be selected. Rebuilt for each message; no state,
// no actions. Main thread only.
#include "design/ModelIdentity.h"
#include "models/Message.h"

#include <QList>
#include <QWidget>

class QGridLayout;

namespace parlane {

class MessageDetails : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 300;
    static constexpr int padding = 14;

    struct Row {
        QString label;
        QString value;
        bool operator==(const Row&) const = default;
    };

    MessageDetails(const Message& message, const ModelIdentity& identity, QWidget* parent = nullptr);

    // The grid's rows, in order, each present only when its value is.
    static QList<Row> rows(const Message& message, const QString& route);
    // How the cost was established: local inference, billed by the provider, or estimated.
    static QString costNote(const Message& message, const QString& route);

    QGridLayout* grid() const { return m_grid; }

private:
    QGridLayout* m_grid;
};

} // namespace parlane
