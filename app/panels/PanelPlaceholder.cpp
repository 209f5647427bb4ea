/*
 * Lays out a centred column with a symbol, a title and, when given, a message and a button.
 * Everything is decided in the constructor from its arguments. The symbol is a small widget that
 * paints itself with the current colour, and the texts share one helper for their font, colour and
 * alignment.
 */
#include "panels/PanelPlaceholder.h"

#include "design/ChipStyle.h"
#include "design/DesignTokens.h"
#include "design/ElidedLabel.h"
#include "design/IconTable.h"

#include <QPainter>
#include <QVBoxLayout>

namespace parlane {

namespace {

constexpr int panelPlaceholderSymbolSize = 22;

// The symbol, drawn in `muted` at the appearance of the moment.
class PlaceholderSymbol final : public QWidget {
public:
    PlaceholderSymbol(const QString& name, QWidget* parent)
        : QWidget(parent)
        , m_name(name) {
        // Leaves 2 px around the symbol: 22 + 4 makes a 26 px square, and paintEvent draws from 2
        // to 24.
        setFixedSize(panelPlaceholderSymbolSize + 4, panelPlaceholderSymbolSize + 4);
        // The colour is looked up at each paint, so a repaint is all that a change of tokens
        // needs.
        connect(&DesignTokens::shared(), &DesignTokens::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        IconTable::paint(painter, QRectF(2, 2, panelPlaceholderSymbolSize, panelPlaceholderSymbolSize),
                         m_name, DesignTokens::shared().color(ColorRole::muted));
    }

private:
    QString m_name;
};

// The label gets its parent here but no position: the caller still has to add it to a layout.
ElidedLabel* centredText(const QString& text, qreal size, int lines, ColorRole role, QWidget* parent) {
    auto* label = new ElidedLabel(text, lines, parent);
    label->setFont(DesignTokens::uiFont(size, QFont::Medium));
    label->setColorRole(role);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

PanelPlaceholder::PanelPlaceholder(const QString& systemImage, const QString& title,
                                   const std::optional<QString>& message,
                                   const std::optional<QString>& actionTitle, std::function<void()> action,
                                   QWidget* parent)
    : QWidget(parent)
    , m_systemImage(systemImage)
    , m_title(title)
    , m_message(message) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 40, 24, 40);
    column->setSpacing(8);
    // This stretch and the equal one at the end share the spare height, which keeps the content in
    // the middle.
    column->addStretch(1);
    column->addWidget(new PlaceholderSymbol(systemImage, this), 0, Qt::AlignHCenter);
    column->addWidget(centredText(title, 13, 2, ColorRole::text2, this));
    if (message) {
        // The limit of 1000 lines in practice lets the message wrap in full, while the title stops
        // at two.
        column->addWidget(centredText(*message, 11.5, 1000, ColorRole::muted, this));
    }
    // A button needs both a title and a function to call. With only one of them none is made, so
    // there is no button that does nothing.
    if (actionTitle && action) {
        column->addSpacing(4);
        m_button = new ChipButton(*actionTitle, ChipStyle{}, this);
        // `action` is moved from here, so it must not be used after this line.
        connect(m_button, &ChipButton::clicked, this, std::move(action));
        column->addWidget(m_button, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(message ? title + QStringLiteral(", ") + *message : title);
}

} // namespace parlane
