/*
 * Builds the toolbar and the storage summary, then ties them to the view model and the catalogue.
 * What the person types or picks goes to FilesViewModel, whose signals bring the widgets up to
 * date; the projects of CatalogStore fill both the filter and the upload menu, rebuilt together on
 * projectsChanged. The menu uploads nothing itself: it emits importRequested with the project's
 * id. Both objects are held by reference and must outlive the header.
 */
#include "library/FilesHeader.h"

#include "catalog/CatalogStore.h"
#include "design/DesignTokens.h"
#include "design/IconButton.h"
#include "design/IconTable.h"
#include "design/TokenPalette.h"
#include "library/FilesTexts.h"
#include "library/FilesViewModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace parlane {

namespace {

// A menu reads a single "&" as the mark of a shortcut letter and hides it, so each one is doubled:
// "R&D" becomes "R&&D" and shows as "R&D".
QString escapedMenuText(QString text) {
    return text.replace(u'&', QStringLiteral("&&"));
}

} // namespace

FilesHeader::FilesHeader(FilesViewModel& files, CatalogStore& catalog, QWidget* parent)
    : QWidget(parent)
    , m_files(files)
    , m_catalog(catalog) {
    setObjectName(QStringLiteral("files-header"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);

    auto* toolbar = new QHBoxLayout;
    toolbar->setSpacing(10);
    auto* searchBox = new QWidget(this);
    searchBox->setObjectName(QStringLiteral("files-search-box"));
    auto* searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(8, 5, 8, 5);
    searchRow->setSpacing(6);
    auto* glass = new QLabel(searchBox);
    TokenPalette::symbol(glass, QStringLiteral("magnifyingglass"), 14, ColorRole::text2);
    searchRow->addWidget(glass);
    m_search = new QLineEdit(searchBox);
    m_search->setObjectName(QStringLiteral("files-search"));
    m_search->setFrame(false);
    m_search->setPlaceholderText(QStringLiteral("Rechercher par nom…"));
    m_search->setAccessibleName(QStringLiteral("Rechercher un fichier"));
    searchRow->addWidget(m_search, 1);
    m_clear = new IconButton(
        QStringLiteral("xmark.circle.fill"), QStringLiteral("Effacer la recherche"), IconButton::Role::none,
        [this] { m_files.setQuery({}); }, searchBox);
    m_clear->hide();
    searchRow->addWidget(m_clear);
    TokenPalette::followStyleSheet(searchBox, [] {
        return QStringLiteral("#files-search-box { background: %1; border-radius: 8px; } "
                              "#files-search { background: transparent; }")
            .arg(DesignTokens::shared().color(ColorRole::surface2).name(QColor::HexArgb));
    });
    toolbar->addWidget(searchBox, 1);

    m_projects = new QComboBox(this);
    m_projects->setObjectName(QStringLiteral("files-project-filter"));
    m_projects->setAccessibleName(QStringLiteral("Filtrer par projet"));
    m_projects->setMaximumWidth(220);
    toolbar->addWidget(m_projects);

    m_upload = new QToolButton(this);
    m_upload->setObjectName(QStringLiteral("files-upload"));
    m_upload->setText(QStringLiteral("Téléverser…"));
    // The icon is a pixmap drawn in a fixed colour, so the lambda reads the colour and the pixel
    // ratio afresh each time it runs.
    TokenPalette::follow(m_upload, [this] {
        m_upload->setIcon(IconTable::pixmap(QStringLiteral("square.and.arrow.up"), 16,
                                            DesignTokens::shared().color(ColorRole::text2),
                                            devicePixelRatioF()));
    });
    m_upload->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click opens the menu at once; the button has no action of its own, so it needs the menu
    // set below.
    m_upload->setPopupMode(QToolButton::InstantPopup);
    m_upload->setToolTip(QStringLiteral("Ajouter des fichiers à la base de connaissances d'un projet"));
    m_upload->setMenu(new QMenu(m_upload));
    toolbar->addWidget(m_upload);

    m_refresh = new IconButton(
        QStringLiteral("arrow.clockwise"), QStringLiteral("Actualiser la liste"), IconButton::Role::none,
        [this] { m_files.requestReload(); }, this);
    m_refresh->setObjectName(QStringLiteral("files-refresh"));
    toolbar->addWidget(m_refresh);
    column->addLayout(toolbar);

    m_summary = new QWidget(this);
    m_summary->setObjectName(QStringLiteral("files-storage"));
    auto* summaryColumn = new QVBoxLayout(m_summary);
    summaryColumn->setContentsMargins(0, 0, 0, 0);
    summaryColumn->setSpacing(4);
    auto* line = new QHBoxLayout;
    m_count = new QLabel(m_summary);
    m_count->setTextFormat(Qt::PlainText);
    m_quota = new QLabel(m_summary);
    m_quota->setTextFormat(Qt::PlainText);
    for (QLabel* label : {m_count, m_quota}) {
        label->setTextFormat(Qt::PlainText);
        label->setFont(DesignTokens::font(FontRole::label));
        label->setForegroundRole(QPalette::PlaceholderText);
    }
    line->addWidget(m_count);
    line->addStretch(1);
    line->addWidget(m_quota);
    summaryColumn->addLayout(line);
    m_gauge = new QProgressBar(m_summary);
    m_gauge->setObjectName(QStringLiteral("files-gauge"));
    // The gauge counts in thousandths, to match perMille(): a value of 250 fills a quarter of it.
    m_gauge->setRange(0, 1000);
    m_gauge->setTextVisible(false);
    m_gauge->setFixedHeight(6);
    m_gauge->setAccessibleName(QStringLiteral("Stockage utilisé"));
    summaryColumn->addWidget(m_gauge);
    column->addWidget(m_summary);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { m_files.setQuery(text); });
    connect(&m_files, &FilesViewModel::queryChanged, this, [this] {
        // The field and the query feed each other. Setting the text only when it differs stops the
        // round trip and leaves the cursor alone while the person types.
        if (m_search->text() != m_files.query()) {
            m_search->setText(m_files.query());
        }
        m_clear->setVisible(!m_files.query().isEmpty());
    });
    connect(m_projects, &QComboBox::currentIndexChanged, this, [this](int index) {
        // "Tous les projets" is added without data, so its id is invalid and becomes nullopt,
        // meaning no filter; the other entries carry a project id.
        const QVariant id = m_projects->itemData(index);
        m_files.setProjectFilter(id.isValid() ? std::optional(id.toString()) : std::nullopt);
    });
    connect(&m_catalog, &CatalogStore::projectsChanged, this, [this] {
        rebuildProjects();
        rebuildUploadMenu();
    });
    connect(&m_files, &FilesViewModel::statusChanged, this, &FilesHeader::updateSummary);
    connect(&m_files, &FilesViewModel::filesChanged, this, &FilesHeader::updateSummary);
    connect(m_files.uploads().get(), &FilesUploadQueue::changed, this, &FilesHeader::updateUploadButton);
    // The signals only report later changes, so the first contents are filled in by hand.
    rebuildProjects();
    rebuildUploadMenu();
    updateSummary();
}

void FilesHeader::rebuildProjects() {
    // Clearing and refilling the box moves its current index. Unblocked, that would reach the
    // connection above and overwrite the very filter this method restores at its end.
    const QSignalBlocker blocker(m_projects);
    m_projects->clear();
    m_projects->addItem(QStringLiteral("Tous les projets"));
    for (const Project& project : m_catalog.projects()) {
        m_projects->addItem(project.name, project.id);
    }
    // Without a filter nothing needs selecting: the first entry added to an empty box, "Tous les
    // projets", becomes the current one.
    const std::optional<QString>& filter = m_files.projectFilter();
    if (filter) {
        int index = m_projects->findData(*filter);
        // The name is unknown here, so the id serves as both label and data; the new entry is the
        // last, hence count() - 1.
        if (index < 0) {
            // A project the catalogue lost stays the filter, under its id.
            m_projects->addItem(*filter, *filter);
            index = m_projects->count() - 1;
        }
        m_projects->setCurrentIndex(index);
    }
}

void FilesHeader::rebuildUploadMenu() {
    QMenu* menu = m_upload->menu();
    menu->clear();
    if (m_catalog.projects().isEmpty()) {
        // A disabled entry explains why there is nothing to choose; an empty menu would not open.
        menu->addAction(QStringLiteral("Crée d'abord un projet"))->setEnabled(false);
        return;
    }
    for (const Project& project : m_catalog.projects()) {
        // A copy, because the action outlives this loop and the project it refers to may be gone
        // from the catalogue by the time it is chosen.
        const QString id = project.id;
        menu->addAction(escapedMenuText(project.name), this, [this, id] { emit importRequested(id); });
    }
}

void FilesHeader::updateUploadButton() {
    // A new import can be started only while the queue is empty.
    m_upload->setEnabled(m_files.uploads()->isEmpty());
}

void FilesHeader::updateSummary() {
    // Before the first load ends there is nothing to count. After a failed load the summary stays
    // only if there are rows to describe; a load without error shows it even with no files.
    const bool shown = m_files.loaded() && (!m_files.loadError() || !m_files.files().isEmpty());
    m_summary->setVisible(shown);
    m_count->setText(FilesTexts::countLine(m_files.files().size(), m_files.usedBytes()));
    const std::optional<QString> quota = FilesTexts::quotaText(m_files.quotaMb());
    m_quota->setText(quota.value_or(QString()));
    m_quota->setVisible(quota.has_value());
    // No gauge means nothing to measure against: the bar is hidden and keeps its last value, while
    // the count line remains.
    const std::optional<FilesTexts::Gauge> gauge = FilesTexts::gauge(m_files.usedBytes(), m_files.quotaMb());
    m_gauge->setVisible(gauge.has_value());
    if (gauge) {
        m_gauge->setValue(gauge->perMille());
        m_gauge->setAccessibleDescription(gauge->spokenValue);
        TokenPalette::tint(m_gauge, QPalette::Highlight,
                           gauge->danger ? ColorRole::danger : ColorRole::accent);
        m_gauge->setProperty("danger", gauge->danger);
    }
}

} // namespace parlane
