#pragma once
// SidebarSearchBar: the search field at the top of the sidebar — a magnifier, the text field
// ("sidebar-search"), a clear button while there is text — in a rounded container whose outline
// takes the accent while the field has the focus — and the button that opens the advanced filters
// ("search-filters"), drawn filled in the accent colour while filters are on.
#include <QWidget>

class QLineEdit;

namespace parlane {

class IconButton;

class SidebarSearchBar final : public QWidget {
    Q_OBJECT

public:
    explicit SidebarSearchBar(QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    IconButton* clearButton() const { return m_clear; }
    IconButton* filtersButton() const { return m_filters; }
    // Shows `text` without announcing an edit; the clear button follows it.
    void setText(const QString& text);
    // The filters button shows how many advanced filters are on.
    void setActiveFilters(int activeCount);
    // "Filtres de recherche", with " (N actifs)" while N filters are on.
    static QString filtersAccessibleName(int activeCount);

signals:
    // The owner changed the text (typing, pasting, the clear button).
    void textEdited(const QString& text);
    // Return in the field.
    void submitted();
    // The filters button was clicked.
    void filtersRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_field;
    IconButton* m_clear;
    IconButton* m_filters;
};

} // namespace parlane
