/*
 * Shows the model's answer columns as one horizontally scrolling row of views. `rebuild` matches
 * views to columns by model id and hands each new view its actions, `updateChanged` passes on new
 * column content, and `updateStates` passes on the state that depends on the whole comparison. All
 * three rely on `m_views` standing in the same order as the model's columns, since the two updates
 * go by position. `applyLayout` turns the widget's width and the view count into one fixed column
 * width, and runs after each rebuild and before each resize.
 */
#include "arena/ArenaColumns.h"

#include "arena/ArenaViewModel.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace parlane {

ArenaColumns::ArenaColumns(ArenaViewModel& model, ArenaColumnView::Services services,
                           ContinueAction onContinue, AdoptAction onAdopt, QWidget* parent)
    : QScrollArea(parent)
    , m_model(model)
    , m_services(services)
    , m_onContinue(std::move(onContinue))
    , m_onAdopt(std::move(onAdopt))
    , m_row(new QWidget)
    , m_rowLayout(new QHBoxLayout(m_row)) {
    setObjectName(u"arena-columns"_s);
    setFrameShape(QFrame::NoFrame);
    // The row fills the viewport but is never squeezed below its own minimum width, so fixed-width
    // columns that don't fit make it scroll.
    setWidgetResizable(true);
    // Height is claimed from the parent through `minimumSizeHint` instead.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(int(ArenaColumnLayout::spacing));
    // This closing stretch takes the spare width, so the columns pack to the left. `rebuild`
    // inserts the views ahead of it.
    m_rowLayout->addStretch(1);
    setWidget(m_row);
    // `setWidget` turns the fill on, so this has to come after it.
    m_row->setAutoFillBackground(false);
    // The row's least height follows its columns'.
    m_row->installEventFilter(this);

    connect(&m_model, &ArenaViewModel::columnsChanged, this,
            [this](const ArenaViewModel::ColumnsChange& change) {
                // Positions mean something only while both lists have the same length; a mismatch
                // falls back to a full rebuild.
                if (change.rebuilt || m_views.size() != m_model.columns().size()) {
                    rebuild();
                } else {
                    updateChanged(change.changed);
                }
            });
    for (auto signal : {&ArenaViewModel::runningChanged, &ArenaViewModel::comparisonIdChanged,
                        &ArenaViewModel::preferredChanged, &ArenaViewModel::judgeChanged,
                        &ArenaViewModel::adoptingChanged}) {
        connect(&m_model, signal, this, &ArenaColumns::updateStates);
    }
    rebuild();
}

ArenaColumnView* ArenaColumns::view(const QString& modelId) const {
    for (ArenaColumnView* view : m_views) {
        if (view->column().modelId == modelId) {
            return view;
        }
    }
    return nullptr;
}

// Gathers what a view shows beyond its column. Acting needs a comparison id and no run in
// progress. The judge label keeps its default while there is no judge.
ArenaColumnView::State ArenaColumns::stateOf(const ArenaColumn& column) const {
    ArenaColumnView::State state;
    state.running = m_model.running();
    state.canAct = m_model.comparisonId().has_value() && !m_model.running();
    state.isPreferred = m_model.preferred() == column.modelId;
    if (m_model.judge()) {
        state.judgeLabel = m_model.judge()->label(column.modelId);
    }
    state.adopting = m_model.adopting() == column.modelId;
    return state;
}

void ArenaColumns::rebuild() {
    QList<ArenaColumnView*> kept;
    // A working copy: each match is taken out of it, so a view serves one column at most, and what
    // is left at the end has no column any more. With views A, B and columns C, A, C gets a new
    // view, A is reused and B remains to be dropped.
    QList<ArenaColumnView*> old = m_views;
    for (const ArenaColumn& column : m_model.columns()) {
        ArenaColumnView* reused = nullptr;
        for (qsizetype index = 0; index < old.size(); ++index) {
            if (old[index]->column().modelId == column.modelId) {
                reused = old.takeAt(index);
                break;
            }
        }
        if (reused) {
            reused->setColumn(column);
            reused->setState(stateOf(column));
        } else {
            const QString modelId = column.modelId;
            // The view holds these callbacks, so they check that the row still exists before they
            // use it. The id is captured as a copy because `column` refers into the model's list,
            // which can change before a click.
            QPointer<ArenaColumns> self(this);
            ArenaColumnView::Actions actions;
            actions.prefer = [self, modelId] {
                if (self) {
                    self->m_model.prefer(modelId);
                }
            };
            actions.continueWithModel = [self, modelId] {
                if (self && self->m_onContinue) {
                    self->m_onContinue(modelId);
                }
            };
            actions.adopt = [self, modelId](const std::optional<QString>& conversationId) {
                if (self && self->m_onAdopt) {
                    self->m_onAdopt(modelId, conversationId);
                }
            };
            reused = new ArenaColumnView(column, stateOf(column), m_services, std::move(actions), m_row);
        }
        kept.append(reused);
    }
    // Deletion waits for the event loop, as the rebuild may have started from inside one of these
    // views. Hiding them now frees their space in the layout at once.
    for (ArenaColumnView* gone : old) {
        gone->hide();
        gone->deleteLater();
    }
    // Lay the kept views in the model's order, before the closing stretch.
    for (ArenaColumnView* view : kept) {
        // All are taken out before any goes back, so that each index below is the final place. A
        // new view isn't in the layout yet, and its removal does nothing.
        m_rowLayout->removeWidget(view);
    }
    for (qsizetype index = 0; index < kept.size(); ++index) {
        m_rowLayout->insertWidget(int(index), kept[index]);
        // A child made under a parent that is already visible stays hidden until it is shown.
        kept[index]->show();
    }
    m_views = kept;
    applyLayout();
}

// Replaces the content only, not the state. Positions outside either list are skipped.
void ArenaColumns::updateChanged(const QList<qsizetype>& positions) {
    const QList<ArenaColumn>& columns = m_model.columns();
    for (const qsizetype position : positions) {
        if (position >= 0 && position < m_views.size() && position < columns.size()) {
            m_views[position]->setColumn(columns[position]);
        }
    }
}

void ArenaColumns::updateStates() {
    const QList<ArenaColumn>& columns = m_model.columns();
    // Stops at the shorter list, so a state signal that arrives while the views lag behind the
    // columns stays in bounds.
    for (qsizetype index = 0; index < m_views.size() && index < columns.size(); ++index) {
        m_views[index]->setState(stateOf(columns[index]));
    }
}

QSize ArenaColumns::minimumSizeHint() const {
    const int bar = horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                        ? 0
                        : horizontalScrollBar()->sizeHint().height();
    // Room for the scroll bar is counted whenever the policy allows one, shown or not, so the
    // height doesn't jump. A row needing 300 px with a 12 px bar asks for 312, unless
    // `minimumHeight` is larger.
    const int columns = m_views.isEmpty() ? 0 : m_row->minimumSizeHint().height() + bar;
    return QSize(QScrollArea::minimumSizeHint().width(), std::max(ArenaColumnLayout::minimumHeight, columns));
}

bool ArenaColumns::eventFilter(QObject* watched, QEvent* event) {
    // A layout request on the row means a column's needs changed. The outer layout has to be told
    // to ask for `minimumSizeHint` again. The event still goes on to the base class.
    if (watched == m_row && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
    }
    return QScrollArea::eventFilter(watched, event);
}

void ArenaColumns::resizeEvent(QResizeEvent* event) {
    // The columns take their new width first, so that the row is sized and laid out at once for it,
    // not one pass of the event loop later.
    applyLayout();
    QScrollArea::resizeEvent(event);
}

void ArenaColumns::applyLayout() {
    m_layout = arenaColumnLayout(width(), m_views.size());
    // The cast drops any fraction, 333.3 becoming 333, so rounding never makes the columns wider
    // than computed.
    const int columnWidth = int(m_layout.columnWidth);
    for (ArenaColumnView* view : m_views) {
        view->setFixedWidth(columnWidth);
    }
    const Qt::ScrollBarPolicy policy = m_layout.indicators ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    // `minimumSizeHint` depends on this policy, so a change of it must be announced to the parent
    // layout.
    if (policy != horizontalScrollBarPolicy()) {
        setHorizontalScrollBarPolicy(policy);
        updateGeometry();
    }
}

} // namespace parlane
