/*
 * Draws a clickable card for an artifact: a symbol, a title over a subtitle, and a chevron. The
 * outer card supplies the frame and holds the open callback, while a nested button measures,
 * paints and takes the click. setArtifact() feeds both, and a click passes the artifact's id to
 * the callback. Size hint and painting share the same constants and fonts, so a change to one must
 * be carried to the other.
 */
#include "chat/ArtifactCard.h"

#include "chat/MessageActions.h"
#include "design/DesignTokens.h"
#include "design/IconTable.h"
#include "design/TextElision.h"
#include "text/FileSymbols.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace parlane {

namespace {

constexpr int kPaddingX = 12;
constexpr int kPaddingY = 9;
constexpr int kSpacing = 10;
constexpr int kSymbolFrame = 26;
constexpr int kSymbolSize = 16;
constexpr int kChevronSize = 10;
constexpr int kLineSpacing = 1;

// Built on first use rather than at static initialisation, when the application object does not
// exist yet.
QFont artifactCardTitleFont() {
    static const QFont font = DesignTokens::uiFont(13, QFont::Medium);
    return font;
}

} // namespace

// The whole card is this one button, painted under the card's border.
class ArtifactCard::Button : public QAbstractButton {
public:
    Button() {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setObjectName(QStringLiteral("artifact-card"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // The fixed parts add up to 24 + 26 + 30 + 10 = 90, so a 120-wide text asks for 210. Painting
    // at that width leaves 130 for the text, enough to show it whole. Wider texts are capped at
    // maximumWidth and elided when painted.
    QSize sizeHint() const override {
        const QFontMetricsF title(artifactCardTitleFont());
        const QFontMetricsF subtitle(DesignTokens::font(FontRole::label));
        const qreal textWidth = std::max(title.horizontalAdvance(artifact.title),
                                         subtitle.horizontalAdvance(ArtifactCard::subtitle(artifact)));
        const int width =
            int(std::ceil(2 * kPaddingX + kSymbolFrame + 3 * kSpacing + textWidth + kChevronSize));
        const int height = int(std::ceil(title.height() + kLineSpacing + subtitle.height())) + 2 * kPaddingY;
        return QSize(std::min(width, ArtifactCard::maximumWidth), height);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const DesignTokens& tokens = DesignTokens::shared();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The opacity applies to everything drawn after it, so the whole content dims while
        // pressed, until the focus ring resets it.
        if (isDown()) {
            painter.setOpacity(0.7);
        }
        const qreal middle = height() / 2.0;
        // Centres the 16-pixel symbol in its 26-pixel frame: 12 + 5 puts its left edge at 17,
        // while the text starts at 48 whatever the symbol.
        const QRectF symbol(kPaddingX + (kSymbolFrame - kSymbolSize) / 2.0, middle - kSymbolSize / 2.0,
                            kSymbolSize, kSymbolSize);
        IconTable::paint(painter, symbol, artifactSymbol(artifact.type), tokens.color(ColorRole::accent));

        const qreal textX = kPaddingX + kSymbolFrame + kSpacing;
        const qreal chevronX = width() - kPaddingX - kChevronSize;
        // The text takes what lies between symbol and chevron; the floor of 0 keeps a very narrow
        // card from giving a negative width.
        const qreal textWidth = std::max<qreal>(0, chevronX - kSpacing - textX);
        const QFontMetricsF titleMetrics(artifactCardTitleFont());
        const QFont& subtitleFont = DesignTokens::font(FontRole::label);
        const QFontMetricsF subtitleMetrics(subtitleFont);
        // Centres the two lines as one block, so title and subtitle stay together when the card is
        // taller than its hint.
        const qreal top = middle - (titleMetrics.height() + kLineSpacing + subtitleMetrics.height()) / 2;
        painter.setFont(artifactCardTitleFont());
        painter.setPen(tokens.color(ColorRole::text));
        painter.drawText(QRectF(textX, top, textWidth, titleMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         elidedText(artifact.title, titleMetrics, textWidth));
        painter.setFont(subtitleFont);
        painter.setPen(tokens.color(ColorRole::muted));
        painter.drawText(
            QRectF(textX, top + titleMetrics.height() + kLineSpacing, textWidth, subtitleMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            elidedText(ArtifactCard::subtitle(artifact), subtitleMetrics, textWidth));
        IconTable::paint(painter, QRectF(chevronX, middle - kChevronSize / 2.0, kChevronSize, kChevronSize),
                         QStringLiteral("chevron.right"), tokens.color(ColorRole::muted));
        // Qt sets this attribute on the window when focus moves by keyboard, so a mouse click
        // alone does not bring up the ring.
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            painter.setOpacity(1);
            painter.setPen(QPen(tokens.color(ColorRole::accent), 1.5));
            painter.setBrush(Qt::NoBrush);
            // The inset and the radius shrink by the same 1.5, which keeps the ring's corners
            // concentric with the card's.
            painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), CardFrame::radius - 1.5,
                                    CardFrame::radius - 1.5);
        }
    }

public:
    // Written by setArtifact(), which must also ask for a new layout and a repaint, as a plain
    // assignment does neither.
    MessagePart::ArtifactRef artifact;
};

ArtifactCard::ArtifactCard(const MessagePart::ArtifactRef& artifact, std::function<void(const QString&)> open,
                           QWidget* parent)
    : CardFrame(new Button, 0, parent)
    , m_artifact(artifact)
    , m_open(std::move(open))
    , m_button(static_cast<Button*>(content())) {
    setMaximumWidth(maximumWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Reads the callback and the id at the time of the click, so setOpen() and setArtifact() take
    // effect without reconnecting.
    connect(m_button, &QAbstractButton::clicked, this,
            [this] { callDetached(m_open, m_artifact.artifactId); });
    setArtifact(artifact);
    // Colours are fetched on each paint, so a repaint is enough to follow a scheme change. Using
    // the button as receiver ends the connection when it is destroyed.
    connect(&DesignTokens::shared(), &DesignTokens::colorSchemeChanged, m_button,
            qOverload<>(&QWidget::update));
}

QAbstractButton* ArtifactCard::button() const {
    return m_button;
}

// Keeps the two copies equal: the card's gives the id for a click, the button's the text and
// symbol to paint. The geometry is refreshed because a new title can change the size hint.
void ArtifactCard::setArtifact(const MessagePart::ArtifactRef& artifact) {
    m_artifact = artifact;
    m_button->artifact = artifact;
    m_button->setAccessibleName(QStringLiteral("Ouvrir l'artefact ") + artifact.title);
    m_button->updateGeometry();
    m_button->update();
}

void ArtifactCard::setOpen(std::function<void(const QString&)> open) {
    m_open = std::move(open);
}

// A missing or empty language falls back to the artifact's type, so something always follows the
// dot unless the type is empty too. Measuring and painting both call this, which keeps the width
// in line with the text drawn.
QString ArtifactCard::subtitle(const MessagePart::ArtifactRef& artifact) {
    const bool hasLanguage = artifact.language && !artifact.language->isEmpty();
    return QStringLiteral("Artefact · ") + (hasLanguage ? *artifact.language : artifact.type);
}

} // namespace parlane
