#pragma once
// A settings pane's page: a vertically scrolling column of SettingsSections in the grouped style,
// 20 px from the window's edges, the sections 18 px apart and the page's end left empty.
#include <QScrollArea>
#include <QString>

class QVBoxLayout;

namespace parlane {

class SettingsSection;

class SettingsForm : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int margin = 20;
    static constexpr int sectionSpacing = 18;

    explicit SettingsForm(QWidget* parent = nullptr);

    // Appends a section (below the others) and returns it.
    SettingsSection* addSection(const QString& header, const QString& footer = {});
    // Appends a row outside any section holding `widget` at its trailing end (a form's own button).
    void addTrailingRow(QWidget* widget);

private:
    QVBoxLayout* m_column;
};

} // namespace parlane
