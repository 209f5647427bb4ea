#include "arena/ArenaVerdictView.h"

#include "catalog/CatalogIdentity.h"
#include "catalog/CatalogStore.h"
#include "design/ChipLabel.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/FigureLabel.h"
#include "design/IconTable.h"
#include "design/ModelChip.h"
#include "design/PlainText.h"
#include "design/TailRow.h"
#include "design/TextButton.h"
#include "design/TokenLabel.h"
#include "models/Format.h"
#include "rendering/MarkdownView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace parlane {

namespace {

const QFont& arenaVerdictViewSmallFont() {
    static const QFont font = DesignTokens::uiFont(11.5, QFont::Medium);
    return font;
}

// The verdict's text: as tall as its page at the width the layout gives it, at most `maxTextHeight`
// (then it scrolls). The height is answered to the layout through heightForWidth, so the column lays
// the header, the text and the disclaimer out in one pass; a change of the page's size (new text,
// later math) reaches the layouts outside, which a scroll area does not do by itself.
class ArenaVerdictTextArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const QWidget* page = widget();
        if (page == nullptr) {
            return 0;
        }
        const int wanted =
            page->hasHeightForWidth() ? page->heightForWidth(std::max(width, 1)) : page->sizeHint().height();
        return std::clamp(wanted, 0, ArenaVerdictView::maxTextHeight);
    }
    QSize sizeHint() const override {
        const int width = widget() != nullptr ? widget()->sizeHint().width() : 0;
        return {width, heightForWidth(this->width() > 0 ? this->width() : width)};
    }
    QSize minimumSizeHint() const override { return {QScrollArea::minimumSizeHint().width(), 0}; }

protected:
    bool viewportEvent(QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) {
            updateGeometry();
        }
        return QScrollArea::viewportEvent(event);
    }
};

} // namespace

ArenaVerdictView::ArenaVerdictView(CatalogStore& catalog, QWidget* parent)
    : QWidget(parent)
    , m_catalog(catalog) {
    setObjectName(QStringLiteral("arena-verdict"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(buildHeader());

    m_scroll = new ArenaVerdictTextArea(this);
    m_scroll->setObjectName(QStringLiteral("arena-verdict-text"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* page = new QWidget(m_scroll);
    auto* pageLayout = new QVBoxLayout(page);
    // The text keeps clear of the scroll bar.
    pageLayout->setContentsMargins(0, 0, textInset, 0);
    m_markdown = new MarkdownView(markdownSize, page);
    pageLayout->addWidget(m_markdown);
    pageLayout->addStretch(1);
    m_scroll->setWidget(page);
    page->setAutoFillBackground(false); // setWidget turned it on: the page lies on what is behind
    layout->addWidget(m_scroll);
    layout->addWidget(buildDisclaimer());
    layout->addStretch(1); // room to spare stays below the disclaimer, the text keeps its height
}

QWidget* ArenaVerdictView::buildHeader() {
    // The key ties each letter to its model: never cut. It ends the row while it has room there, else
    // it wraps on a line of its own under the judge, the cost and the fold button.
    auto* header = new TailRow(12, this);
    QHBoxLayout* row = header->head();
    m_chip = new ModelChip(CatalogIdentity::identity(m_catalog, std::nullopt), judgeChipOptions(), header);
    row->addWidget(m_chip);
    m_cost = new FigureLabel(arenaVerdictViewSmallFont(), ColorRole::muted, header);
    m_cost->setObjectName(QStringLiteral("arena-verdict-cost"));
    m_cost->setToolTip(QStringLiteral("Coût de l'évaluation\u00A0: jetons × prix catalogue"));
    row->addWidget(m_cost);
    m_mapping = new ElidedLabel(QString(), mappingLines, header);
    m_mapping->setObjectName(QStringLiteral("arena-verdict-mapping"));
    m_mapping->setFont(arenaVerdictViewSmallFont());
    m_mapping->setColorRole(ColorRole::text2);
    m_mapping->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    header->setTail(m_mapping, mappingLeastWidth, Qt::AlignLeft);
    m_fold = new TextButton(QStringLiteral("Replier l'avis"), arenaVerdictViewSmallFont(), ColorRole::accent,
                            header);
    m_fold->setObjectName(QStringLiteral("arena-verdict-fold"));
    connect(m_fold, &QAbstractButton::clicked, this, &ArenaVerdictView::foldToggled);
    header->end()->addWidget(m_fold);
    return header;
}

QWidget* ArenaVerdictView::buildDisclaimer() {
    auto* line = new QWidget(this);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* symbol = new ChipLabel(QStringLiteral("exclamationmark.triangle"), QString(), false, line);
    symbol->setTextFont(arenaVerdictViewSmallFont());
    symbol->setSymbolColor(ColorRole::muted);
    row->addWidget(symbol, 0, Qt::AlignTop);
    m_disclaimer = new TokenLabel(ColorRole::muted, arenaVerdictViewSmallFont(), line);
    m_disclaimer->setObjectName(QStringLiteral("arena-verdict-disclaimer"));
    m_disclaimer->setWordWrap(true);
    row->addWidget(m_disclaimer, 1);
    return line;
}

ModelChip::Options ArenaVerdictView::judgeChipOptions() {
    ModelChip::Options options;
    options.markSize = 14;
    options.font = arenaVerdictViewSmallFont();
    options.showRoute = true;
    options.showCatalogNotice = false;
    return options;
}

QString ArenaVerdictView::mappingText(const ArenaJudge& judge, const CatalogStore& catalog) {
    QStringList entries;
    entries.reserve(judge.mapping.size());
    for (const ArenaJudge::Label& entry : judge.mapping) {
        entries.append(entry.label + QStringLiteral(" = ") + catalog.displayName(entry.modelId));
    }
    return entries.join(QStringLiteral(" · "));
}

QString ArenaVerdictView::costText(const ArenaJudge& judge) {
    return Format::cost(judge.costUsd, 4) + QStringLiteral(" · estimé");
}

void ArenaVerdictView::setJudge(const ArenaJudge& judge) {
    m_judge = judge;
    m_chip->setIdentity(CatalogIdentity::identity(m_catalog, judge.judgeModel));
    m_cost->setText(costText(judge));
    m_mapping->setText(mappingText(judge, m_catalog));
    PlainText::setToolTip(m_mapping, m_mapping->text());
    m_markdown->setText(judge.text);
    m_disclaimer->setPlainText(judge.disclaimer);
    m_scroll->updateGeometry();
}

void ArenaVerdictView::setUnfolded(bool unfolded) {
    m_unfolded = unfolded;
    refreshFold();
}

void ArenaVerdictView::refreshFold() {
    m_fold->setTitle(m_unfolded ? QStringLiteral("Replier l'avis") : QStringLiteral("Lire l'avis"));
    m_scroll->setVisible(m_unfolded);
}

} // namespace parlane
