#pragma once
// One group of a settings form: a header above a card whose rows are divided by hairlines, and an
// optional footer below it. A row is a label on the left and its control on the right, or one widget
// across the card (a button, a line of text). Texts are plain text. Follows the appearance.
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace parlane {

class TokenLabel;

class SettingsSection : public QWidget {
    Q_OBJECT

public:
    static constexpr int rowMinHeight = 36;
    static constexpr int cardPadding = 4;
    static constexpr int rowMargin = 10;

    SettingsSection(const QString& header, const QString& footer = {}, QWidget* parent = nullptr);

    // A row of `label` with `control` at its right end; the label names the control for assistive
    // technologies. Returns the row.
    QWidget* addRow(const QString& label, QWidget* control);
    // A row holding `widget` alone, at its size, placed by `alignment` (a button, a progress
    // indicator, a line of text).
    QWidget* addWidget(QWidget* widget, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    // Shows `row` (one returned above) and its divider, or hides both.
    void setRowShown(QWidget* row, bool shown);
    // Removes every row (rows that list what the server holds are rebuilt with it).
    void clearRows();
    // Shows the card of rows, or leaves the header (and footer) alone.
    void setCardShown(bool shown);

    TokenLabel* headerLabel() const { return m_header; }
    // Null without a footer.
    TokenLabel* footerLabel() const { return m_footer; }

private:
    QWidget* appendRow(QWidget* row);

    TokenLabel* m_header;
    TokenLabel* m_footer = nullptr;
    QWidget* m_card = nullptr;
    QVBoxLayout* m_rows;
    QList<QWidget*> m_rowWidgets;
    QList<QWidget*> m_dividers; // m_dividers[i] stands above m_rowWidgets[i + 1]
};

} // namespace parlane
