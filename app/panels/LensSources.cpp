/*
 * Shows a list of sources as a column of clickable cards and opens their addresses. LensSources
 * compares each new list with the one shown to decide which cards to keep, and m_cards follows
 * m_sources index by index. A click on a card goes to open(), where LensTexts::openableSource
 * filters the address before the opener receives it. The cards draw their own background, while
 * child labels carry the texts.
 */
#include "panels/LensSources.h"

#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/PlainText.h"
#include "panels/LensTexts.h"
#include "rendering/LinkOpener.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace parlane {

namespace {

constexpr int sideMargin = 8;
constexpr int verticalMargin = 7;
constexpr qreal lensSourcesCornerRadius = 10;

QFont hostFont() {
    QFont font = DesignTokens::uiFont(10.5, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    return font;
}

} // namespace

LensSourceCard::LensSourceCard(const LensSource& source, QWidget* parent)
    : QAbstractButton(parent)
    , m_source(source) {
    setCursor(Qt::PointingHandCursor);
    PlainText::setToolTip(this, source.url);
    const QString host = source.host();
    const QString title = source.title.value_or(source.url);
    setAccessibleName(QStringLiteral("Source ") + host + QStringLiteral("\u00A0: ") + title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(sideMargin, verticalMargin, sideMargin, verticalMargin);
    column->setSpacing(2);
    auto* hostLabel = new ElidedLabel(host, 1, this);
    hostLabel->setObjectName(QStringLiteral("lens-source-host"));
    hostLabel->setFont(hostFont());
    hostLabel->setColorRole(ColorRole::muted);
    column->addWidget(hostLabel);
    auto* titleLabel = new ElidedLabel(title, 2, this);
    titleLabel->setObjectName(QStringLiteral("lens-source-title"));
    titleLabel->setFont(DesignTokens::uiFont(11.5, QFont::Medium));
    titleLabel->setColorRole(ColorRole::text);
    column->addWidget(titleLabel);
    // An empty claim is skipped, as it would leave a bare pair of quotation marks.
    if (source.claim && !source.claim->isEmpty()) {
        auto* claim =
            new ElidedLabel(QStringLiteral("«\u00A0") + *source.claim + QStringLiteral("\u00A0»"), 3, this);
        claim->setObjectName(QStringLiteral("lens-source-claim"));
        claim->setFont(DesignTokens::uiFont(10.5));
        claim->setColorRole(ColorRole::text2);
        column->addWidget(claim);
    }
    // The labels cover most of the card and would otherwise be the target of the clicks meant for
    // the button. This has to come after the last label is made, since findChildren returns only
    // the children that exist now.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // paintEvent reads its colours from the tokens each time, so a repaint is enough to follow a
    // change.
    connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
}

QSize LensSourceCard::sizeHint() const {
    return layout()->sizeHint();
}

int LensSourceCard::heightForWidth(int width) const {
    // The layout counts its margins in, so the card adds nothing to the result.
    return layout()->heightForWidth(width);
}

void LensSourceCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignTokens& tokens = DesignTokens::shared();
    QPainterPath shape;
    // The half-pixel inset puts the 1 px border on whole pixels and inside the widget: for a card
    // 200 px wide the path runs from 0.5 to 199.5, and the stroke covers 0 to 1 and 199 to 200.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), lensSourcesCornerRadius,
                         lensSourcesCornerRadius);
    painter.fillPath(shape, tokens.color(ColorRole::surface));
    painter.setPen(QPen(tokens.color(ColorRole::border), 1));
    painter.drawPath(shape);
    if (isDown()) {
        // The pressed shade is painted last so that it darkens both the fill and the border.
        painter.fillPath(shape, QColor(0, 0, 0, 18));
    }
}

LensSources::LensSources(QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
    , m_opener([](const QString& url) { return LinkOpener::open(url); }) {
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(6);
}

void LensSources::setSources(const QList<LensSource>& sources) {
    // LensRunCard passes its sources on every update, so an unchanged list must cost no new cards.
    if (sources == m_sources) {
        return;
    }
    // A stream only ever adds sources after those shown: their cards stay and only the new ones are
    // made. Any other change (another run, a result's own list) builds the cards again.
    const bool extends = sources.size() > m_sources.size() &&
                         std::equal(m_sources.cbegin(), m_sources.cend(), sources.cbegin());
    // With a and b shown, the list a, b, c extends them and only c is made, while a, c or a alone
    // rebuilds everything. The size test comes first because std::equal reads as many new entries
    // as there are old ones. Deleting a card also takes it out of the column.
    if (!extends) {
        qDeleteAll(m_cards);
        m_cards.clear();
    }
    m_sources = sources;
    // Starts after the kept cards, or at 0 once they have been cleared.
    for (qsizetype index = m_cards.size(); index < sources.size(); ++index) {
        const LensSource& source = sources.at(index);
        auto* card = new LensSourceCard(source, this);
        // `source` is captured by value: the reference belongs to the caller's list, which may be
        // gone when the card is clicked.
        connect(card, &QAbstractButton::clicked, this, [this, source] { open(source); });
        m_column->addWidget(card);
        m_cards.append(card);
        ++m_cardsBuilt;
    }
}

bool LensSources::open(const LensSource& source) const {
    const std::optional<QUrl> url = LensTexts::openableSource(source.url);
    // A refused address gives false without calling the opener. The opener receives the
    // percent-encoded form of the parsed address, not the original text.
    return url && m_opener(url->toString(QUrl::FullyEncoded));
}

} // namespace parlane
