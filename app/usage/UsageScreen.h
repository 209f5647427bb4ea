#pragma once
// UsageScreen: the library screen "Utilisation": what the owner's requests cost over a period. A
// scrolling page on the window background whose column (at most 1,180 pixels, centred) holds the head
// (title, refresh, period and provider pickers), the error banner while the last load failed, and the
// body: a loading line, a placeholder, or the loaded report's sections. It owns its view model.
//
// Loads: one when the screen is first shown without a report; one on every change of period or
// provider, and of either custom day while the period is "Personnalisé"; one on refresh and on retry.
// Overlapping loads are settled by the view model's tickets.
//
// The limits editor opens under "Modifier les limites…". Each opening is a new presentation with its
// own number; a save closes the editor only when it ends while the presentation that started it is
// still open, so a save that ends after its editor was closed and opened again leaves the new one,
// and its edits, alone.
//
// A conversation row opens its conversation in the window: the window's destination becomes that
// chat (queued, so the screen is never replaced from inside its own click).
#include "usage/UsageViewModel.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace parlane {

class Banner;
class BudgetEditor;
class UsageHead;
class UsageReportView;
class WindowModel;

class UsageScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int columnMaximumWidth = 1180;
    static constexpr int columnPadding = 20;
    static constexpr int placeholderHeight = 260;

    // What the body shows.
    enum class Body { loading, nothing, noData, report };

    // The services must outlive the screen; `window` is the window the screen shows in.
    UsageScreen(UsageViewModel::Services services, WindowModel& window, QWidget* parent = nullptr);
    ~UsageScreen() override;

    UsageViewModel& model() const { return *m_model; }
    UsageHead* head() const { return m_head; }
    // Null while no load has failed.
    Banner* banner() const { return m_banner; }
    Body body() const { return m_bodyState; }
    // Null unless the body shows a report.
    UsageReportView* reportView() const { return m_reportView; }
    QScrollArea* scrollArea() const { return m_scroll; }

    // The limits editor: open while showBudgetEditor() is true.
    bool showBudgetEditor() const { return m_showBudgetEditor; }
    BudgetEditor* budgetEditor() const;
    void openBudgetEditor();
    void closeBudgetEditor();

    // Starts a load with the screen's server.
    void reload();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildPage();
    void connectModel();
    void showError();
    void showBody();
    void save(quint64 presentation, double daily, double monthly, double alert);
    void editorClosed(quint64 presentation);
    void openConversation(const QString& id);

    UsageViewModel::Services m_services;
    WindowModel& m_window;
    UsageViewModel* m_model;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_column = nullptr;
    UsageHead* m_head = nullptr;
    Banner* m_banner = nullptr;
    QWidget* m_bodyWidget = nullptr;
    UsageReportView* m_reportView = nullptr;
    Body m_bodyState = Body::noData;
    bool m_bodyBuilt = false;

    QPointer<BudgetEditor> m_editor;
    bool m_showBudgetEditor = false;
    quint64 m_presentation = 0; // the number of the editor's latest opening
};

} // namespace parlane
