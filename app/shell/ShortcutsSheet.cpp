#include "shell/ShortcutsSheet.h"

#include "design/DesignTokens.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace parlane {

namespace {

// A wrapping label laid out at a fixed width, tall enough for all its lines (a grid does not ask
// wrapping labels for their height at the width it gives them).
void fitToWidth(QLabel* label, int width) {
    label->setWordWrap(true);
    label->setFixedWidth(width);
    label->setMinimumHeight(label->heightForWidth(width));
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

} // namespace

ShortcutsSheet::ShortcutsSheet(const QList<AppShortcuts::SheetRow>& rows, QWidget* parent)
    : QDialog(parent)
    , m_rows(rows) {
    setObjectName(QStringLiteral("shortcuts-sheet"));
    setWindowTitle(QStringLiteral("Raccourcis clavier"));
    setFixedWidth(sheetWidth);
    const DesignTokens& tokens = DesignTokens::shared();

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(22, 22, 22, 22);
    stack->setSpacing(12);

    QLabel* title = plainLabel(QStringLiteral("Raccourcis clavier"), this);
    title->setObjectName(QStringLiteral("shortcuts-title"));
    QFont titleFont = DesignTokens::uiFont(20, QFont::DemiBold);
    title->setFont(titleFont);
    stack->addWidget(title);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(6);
    const QFont callout = DesignTokens::font(FontRole::callout);
    const QFont keysFont = DesignTokens::codeFont(callout.pixelSize() > 0 ? callout.pixelSize() : 13);
    QPalette keysPalette = palette();
    keysPalette.setColor(QPalette::WindowText, tokens.color(ColorRole::accent));
    for (int i = 0; i < rows.size(); ++i) {
        QLabel* keys = plainLabel(rows[i].keys, this);
        keys->setObjectName(QStringLiteral("shortcut-keys-%1").arg(i + 1));
        keys->setFont(keysFont);
        keys->setPalette(keysPalette);
        // Long alternatives ("… / … / …") break at their separators instead of crowding the labels.
        fitToWidth(keys, keysColumnWidth);
        QLabel* label = plainLabel(rows[i].label, this);
        label->setObjectName(QStringLiteral("shortcut-label-%1").arg(i + 1));
        label->setFont(callout);
        fitToWidth(label, sheetWidth - 2 * 22 - 18 - keysColumnWidth);
        grid->addWidget(keys, i, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(label, i, 1, Qt::AlignLeft | Qt::AlignTop);
    }
    grid->setColumnStretch(1, 1);
    stack->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Fermer"), this);
    close->setObjectName(QStringLiteral("shortcuts-close"));
    close->setDefault(true);
    close->setAutoDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    stack->addLayout(buttons);
    adjustSize();
}

} // namespace parlane
