/*
 * Lists past comparisons in a modal sheet and opens the one that is clicked. The sheet holds no
 * history of its own: `reload` and `openComparison` call the view model, and its signals come back
 * to the `refresh` methods and `rebuildRows`, which read its state again. `rebuildRows` and
 * `refreshError` both end in `refreshState`, which picks the page of the body through `body()`.
 * The constructor builds every part first, then connects the signals, then fills the sheet once by
 * hand, because the refresh methods use those parts without checking them.
 */
#include "arena/ArenaHistorySheet.h"

#include "arena/ArenaHistoryRow.h"
#include "arena/ArenaViewModel.h"
#include "catalog/CatalogStore.h"
#include "design/Banner.h"
#include "design/ChipLabel.h"
#include "design/DesignTokens.h"
#include "design/EmptyStateView.h"
#include "design/FormControls.h"
#include "design/Hairline.h"
#include "design/IconButton.h"
#include "design/TokenLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace parlane {

ArenaHistorySheet::ArenaHistorySheet(ArenaViewModel& model, CatalogStore& catalog, QWidget* parent)
    : QDialog(parent)
    , m_model(model)
    , m_catalog(catalog) {
    setObjectName(QStringLiteral("arena-history-sheet"));
    setWindowTitle(QStringLiteral("Comparaisons passées"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(sheetWidth, sheetHeight);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The header takes index 0 of this layout and the hairline index 1. `refreshError` counts on
    // that when it inserts the banner.
    m_layout->addWidget(buildHeader());
    m_layout->addWidget(new Hairline(this));

    m_body = new QStackedWidget(this);
    m_body->addWidget(buildList());
    m_loading = new TokenLabel(ColorRole::muted, DesignTokens::uiFont(13), m_body);
    static_cast<TokenLabel*>(m_loading)->setPlainText(QStringLiteral("Chargement…"));
    m_loading->setAlignment(Qt::AlignCenter);
    m_body->addWidget(m_loading);
    // A blank page for a failed load with no rows: the banner above tells what happened, and the
    // empty state would wrongly say that nothing was saved.
    m_nothing = new QWidget(m_body);
    m_body->addWidget(m_nothing);
    m_empty = new EmptyStateView(QStringLiteral("clock"), QStringLiteral("Aucune comparaison enregistrée"),
                                 std::nullopt, m_body);
    m_body->addWidget(m_empty);
    m_layout->addWidget(m_body, 1);

    connect(&m_model, &ArenaViewModel::historyChanged, this, &ArenaHistorySheet::rebuildRows);
    connect(&m_model, &ArenaViewModel::historyLoadingChanged, this, &ArenaHistorySheet::refreshState);
    connect(&m_model, &ArenaViewModel::historyErrorChanged, this, &ArenaHistorySheet::refreshError);
    connect(&m_model, &ArenaViewModel::runningChanged, this, &ArenaHistorySheet::refreshState);
    connect(&m_model, &ArenaViewModel::comparisonIdChanged, this, &ArenaHistorySheet::refreshCurrent);
    // Rows take their model names from the catalog when they are made, so a catalog change means
    // making them again.
    connect(&m_catalog, &CatalogStore::catalogChanged, this, &ArenaHistorySheet::rebuildRows);
    rebuildRows();
    // An error may already stand in the model before the sheet exists, and no signal would
    // announce it.
    refreshError();
}

ArenaHistorySheet* ArenaHistorySheet::present(ArenaViewModel& model, CatalogStore& catalog, QWidget* parent) {
    auto* sheet = new ArenaHistorySheet(model, catalog, parent);
    // Set here and not in the constructor: a sheet built directly isn't deleted by closing. The
    // pointer returned below is good only until the sheet closes.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once, without waiting for the sheet to close.
    sheet->open();
    return sheet;
}

QWidget* ArenaHistorySheet::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(14, 14, 14, 14);
    auto* title = new ChipLabel(QStringLiteral("clock.arrow.circlepath"),
                                QStringLiteral("Comparaisons passées"), false, header);
    title->setTextFont(DesignTokens::uiFont(16, QFont::DemiBold));
    title->setTextColor(ColorRole::text);
    title->setSymbolColor(ColorRole::text);
    row->addWidget(title);
    row->addStretch(1);
    m_refresh = new IconButton(
        QStringLiteral("arrow.clockwise"), QStringLiteral("Actualiser l'historique"), IconButton::Role::none,
        [this] { reload(); }, header);
    m_refresh->setObjectName(QStringLiteral("arena-history-refresh"));
    row->addWidget(m_refresh);
    m_close = new QPushButton(QStringLiteral("Fermer"), header);
    m_close->setObjectName(QStringLiteral("arena-history-close"));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then close
    // the sheet.
    m_close->setAutoDefault(false);
    FormControls::styleSecondaryButton(m_close, 28);
    // Escape closes the sheet as a dialog's cancel does.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(m_close);
    return header;
}

QWidget* ArenaHistorySheet::buildList() {
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("arena-history-list"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* page = new QWidget(m_scroll);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(8, 8, 8, 8);
    pageLayout->setSpacing(2);
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(2);
    pageLayout->addLayout(m_rowsLayout);
    // Lies in the scrolled page under the rows, so it moves with them.
    m_runningNote = new TokenLabel(ColorRole::muted, DesignTokens::uiFont(11.5, QFont::Medium), page);
    m_runningNote->setObjectName(QStringLiteral("arena-history-running"));
    m_runningNote->setWordWrap(true);
    m_runningNote->setContentsMargins(10, 10, 10, 10);
    m_runningNote->setPlainText(
        QStringLiteral("Une comparaison est en cours\u00A0: attends sa fin pour en ouvrir une autre."));
    pageLayout->addWidget(m_runningNote);
    // Keeps a short list at the top of the page.
    pageLayout->addStretch(1);
    m_scroll->setWidget(page);
    page->setAutoFillBackground(false); // setWidget turned it on: the page lies on what is behind
    return m_scroll;
}

// Shared by the refresh button and the banner's "Réessayer". Nothing is returned here: the outcome
// reaches the sheet through the history, loading and error signals.
void ArenaHistorySheet::reload() {
    m_model.loadHistory();
}

void ArenaHistorySheet::openComparison(const QString& comparisonId) {
    // The view model outlives the sheet, which may be deleted as it closes.
    ArenaViewModel& model = m_model;
    close();
    model.openComparison(comparisonId, false);
}

void ArenaHistorySheet::rebuildRows() {
    // Old rows are hidden now and deleted later, since a rebuild may be set off while one of them
    // is still handling its click. Hidden rows take no room beside the new ones.
    for (ArenaHistoryRow* row : std::as_const(m_rows)) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    // Read once, so that all ages in the list are measured from the same moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QWidget* page = m_scroll->widget();
    for (const ArenaHistoryItem& item : m_model.history()) {
        auto* row = new ArenaHistoryRow(item, m_catalog, now, page);
        // The id is copied into the handler because `item` refers into the model's history, which
        // a later load may replace.
        connect(row, &QAbstractButton::clicked, this, [this, id = item.id] { openComparison(id); });
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    }
    // New rows start enabled and not current, so both looks have to be applied again after each
    // rebuild.
    refreshCurrent();
    refreshState();
}

void ArenaHistorySheet::refreshCurrent() {
    const std::optional<QString>& current = m_model.comparisonId();
    for (ArenaHistoryRow* row : std::as_const(m_rows)) {
        // With no comparison on display, no row is marked.
        row->setCurrent(current && row->item().id == *current);
    }
}

// The order of the tests matters. Existing rows win, so a reload or a failed one doesn't take the
// list away. With no rows, loading comes before an error, so a retry shows "Chargement…" even if
// the old error is still set. The empty state is left for a history with no rows, no load and no
// error.
ArenaHistorySheet::Body ArenaHistorySheet::body() const {
    if (!m_model.history().isEmpty()) {
        return Body::rows;
    }
    if (m_model.historyLoading()) {
        return Body::loading;
    }
    return m_model.historyError() ? Body::nothing : Body::empty;
}

void ArenaHistorySheet::refreshState() {
    const bool running = m_model.running();
    for (ArenaHistoryRow* row : std::as_const(m_rows)) {
        row->setEnabled(!running);
    }
    // The note explains disabled rows, so it has no place without them.
    m_runningNote->setVisible(running && !m_rows.isEmpty());
    // Prevents a second load from this button while one is under way.
    m_refresh->setEnabled(!m_model.historyLoading());
    // Indexed by `Body`, so the order must match the enum: rows 0, loading 1, nothing 2, empty 3.
    // A new value in the enum needs its page at the same position here.
    QWidget* shown[] = {m_scroll, m_loading, m_nothing, m_empty};
    m_body->setCurrentWidget(shown[int(body())]);
}

// Three cases: no error removes the banner, an error with a banner in place changes only its text,
// and a first error builds the box with the banner in it.
void ArenaHistorySheet::refreshError() {
    const std::optional<QString>& error = m_model.historyError();
    if (!error) {
        if (m_bannerBox) {
            // "Réessayer" clears the error: the banner may be going away from its own click.
            m_bannerBox->hide();
            m_bannerBox->deleteLater();
        }
        // Cleared at once although the widgets still await deletion: `errorBanner` then gives
        // null, and the next error builds a new box and doesn't write into a dying one.
        m_bannerBox = nullptr;
        m_banner = nullptr;
    } else if (m_banner) {
        m_banner->setText(*error);
    } else {
        m_bannerBox = new QWidget(this);
        auto* box = new QVBoxLayout(m_bannerBox);
        box->setContentsMargins(12, 12, 12, 12);
        m_banner = new Banner(
            Banner::Kind::error, *error, QStringLiteral("Réessayer"), [this] { reload(); }, {}, m_bannerBox);
        m_banner->setObjectName(QStringLiteral("arena-history-error"));
        box->addWidget(m_banner);
        // Index 2 is just below the hairline; the body moves from 2 to 3.
        m_layout->insertWidget(2, m_bannerBox);
    }
    // With no rows, the error decides between the blank page and the empty state, so the page is
    // chosen again.
    refreshState();
}

} // namespace parlane
