/*
 * Builds a fixed-width dialog from a list of shortcut rows, then settles its height. The
 * constructor stacks the title, a scroll area filled by buildRows, and the button, and ends with
 * fitToScreen, which needs the finished rows to measure them. buildRows makes the key cells
 * through buildKeysCell before any label, because the widest cell decides the width left for the
 * labels, and that width decides how they wrap and how tall the list gets.
 */
#include "shell/ShortcutsSheet.h"

#include "design/DesignTokens.h"
#include "design/FormControls.h"
#include "design/KeyCaps.h"
#include "design/TokenPalette.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace parlane {

namespace {

// Key lines of one shortcut sit closer together (3) than two shortcuts do (7), so they read as a
// group.
constexpr int shortcutsSheetRowSpacing = 7;
constexpr int shortcutsSheetLineSpacing = 3;
constexpr int hintGap = 8;
// What a window manager and a panel leave of a screen's height, at least.
constexpr int screenMargin = 80;

QLabel* shortcutsSheetPlainLabel(const QString& text, const QFont& font, ColorRole role, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Set before the text, so a label containing markup characters shows them as they are.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    TokenPalette::tint(label, QPalette::WindowText, role);
    return label;
}

// A wrapping label laid out at a fixed width, tall enough for all its lines (a grid does not ask
// wrapping labels for their height at the width it gives them).
void fitToWidth(QLabel* label, int width) {
    // Wrapping goes on first, or heightForWidth would measure the text as unwrapped.
    label->setWordWrap(true);
    label->setFixedWidth(width);
    label->setMinimumHeight(label->heightForWidth(width));
}

} // namespace

ShortcutsSheet::ShortcutsSheet(const QList<AppShortcuts::SheetRow>& rows, QWidget* parent)
    : QDialog(parent)
    , m_rows(rows) {
    setObjectName(QStringLiteral("shortcuts-sheet"));
    setWindowTitle(QStringLiteral("Raccourcis clavier"));
    setFixedWidth(sheetWidth);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->setSpacing(12);

    QLabel* title =
        shortcutsSheetPlainLabel(QStringLiteral("Raccourcis clavier"),
                                 DesignTokens::uiFont(20, QFont::DemiBold), ColorRole::text, this);
    title->setObjectName(QStringLiteral("shortcuts-title"));
    stack->addWidget(title);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("shortcuts-rows"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(buildRows());
    // QScrollArea::setWidget turns the widget's background filling on, so turning it off has to
    // come after that call.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->widget()->setAutoFillBackground(false);
    stack->addWidget(m_scroll);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Fermer"), this);
    close->setObjectName(QStringLiteral("shortcuts-close"));
    close->setDefault(true);
    close->setAutoDefault(true);
    FormControls::styleSecondaryButton(close);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    stack->addLayout(buttons);

    // The parent's screen is preferred, as the sheet is not shown yet. With no screen known, the
    // huge height leaves room for the whole list.
    const QScreen* shown = parent != nullptr && parent->screen() != nullptr ? parent->screen() : screen();
    fitToScreen(shown != nullptr ? shown->availableGeometry().height() : QWIDGETSIZE_MAX);
}

void ShortcutsSheet::fitToScreen(int availableHeight) {
    const int rowsHeight = m_scroll->widget()->sizeHint().height();
    const int chrome = sizeHint().height() - m_scroll->sizeHint().height();
    // With 768 available and 140 of chrome, the room is 768 - 80 - 140 = 548: rows 600 high are
    // cut to 548 and scroll, rows 400 high keep their 400. The floor of 120 keeps some rows
    // visible on a very short screen.
    const int room = std::max(120, availableHeight - screenMargin - chrome);
    m_scroll->setFixedHeight(std::min(rowsHeight, room));
    // Decided by the same comparison as the height, so rows that exactly fill the room get no bar.
    m_scroll->setVerticalScrollBarPolicy(rowsHeight > room ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    adjustSize();
}

QWidget* ShortcutsSheet::buildRows() {
    // Created without a parent; the scroll area takes ownership in setWidget.
    auto* rowsWidget = new QWidget;
    auto* grid = new QGridLayout(rowsWidget);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(columnSpacing);
    grid->setVerticalSpacing(shortcutsSheetRowSpacing);
    QList<QWidget*> keyCells;
    int keysWidth = 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        QWidget* keys = buildKeysCell(m_rows[i], i + 1, rowsWidget);
        keysWidth = std::max(keysWidth, keys->sizeHint().width());
        keyCells.append(keys);
    }
    const QFont callout = DesignTokens::font(FontRole::callout);
    // A label's first line sits level with its first line of keycaps.
    const int labelTop =
        std::max(0, (KeyCaps::capHeight - int(std::ceil(QFontMetricsF(callout).height()))) / 2);
    // 440 - 44 - 18 leaves 378 for both columns: keys 130 wide give labels of 248.
    const int labelWidth = sheetWidth - 2 * padding - columnSpacing - keysWidth;
    for (int i = 0; i < m_rows.size(); ++i) {
        QLabel* label = shortcutsSheetPlainLabel(m_rows[i].label, callout, ColorRole::text, rowsWidget);
        label->setObjectName(QStringLiteral("shortcut-label-%1").arg(i + 1));
        // Set before fitToWidth, whose measured height includes this margin.
        label->setContentsMargins(0, labelTop, 0, 0);
        fitToWidth(label, labelWidth);
        grid->addWidget(keyCells[i], i, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(label, i, 1, Qt::AlignLeft | Qt::AlignTop);
    }
    grid->setColumnMinimumWidth(0, keysWidth);
    grid->setColumnStretch(1, 1);
    rowsWidget->setFixedWidth(sheetWidth - 2 * padding);
    // The scroll area is not set to resize its widget, so the rows keep the size given here.
    rowsWidget->adjustSize();
    return rowsWidget;
}

QWidget* ShortcutsSheet::buildKeysCell(const AppShortcuts::SheetRow& row, int number, QWidget* parent) {
    auto* cell = new QWidget(parent);
    cell->setObjectName(QStringLiteral("shortcut-keys-%1").arg(number));
    // The keys are drawn as separate caps, so the cell carries their text for assistive tools.
    cell->setAccessibleName(row.keys);
    auto* lines = new QVBoxLayout(cell);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(shortcutsSheetLineSpacing);
    for (const AppShortcuts::KeyLine& keyLine : row.lines) {
        auto* line = new QHBoxLayout;
        line->setSpacing(hintGap);
        line->addWidget(new KeyCaps(keyLine.keys, keyLine.separator, cell));
        if (!keyLine.hint.isEmpty()) {
            line->addWidget(shortcutsSheetPlainLabel(keyLine.hint, DesignTokens::font(FontRole::callout),
                                                     ColorRole::muted, cell));
        }
        line->addStretch(1);
        lines->addLayout(line);
    }
    return cell;
}

} // namespace parlane
