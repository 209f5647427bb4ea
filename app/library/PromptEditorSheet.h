#pragma once
// PromptEditorSheet: the window-modal sheet (560 × 540) in which the owner writes a new prompt or
// changes one: title, tags, favourite flag and text, whose {{name}} placeholders become variables.
// It edits its own copy of the host's draft; the limits are checked at every change (the first broken
// one shown in a warning banner, the primary button disabled), and nothing is sent before the primary
// button. A successful save awaits the host's `onSaved`, toasts and closes; a failed one toasts the
// error and leaves everything as typed. The request is bound to the catalogue store, so closing the
// sheet during a save does not stop it: the host still reloads and the toast still shows.
#include "library/PromptDraft.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace parlane {

class APIClient;
class CatalogStore;
class EditorSheetBar;
class ToastCenter;
class ValidationBanner;

class PromptEditorSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 560;
    static constexpr int sheetHeight = 540;

    struct Services {
        APIClient& api;
        CatalogStore& catalog; // the context of the save's request
        ToastCenter& toasts;
    };
    // Called once after each successful save; the editor goes on when `done` runs.
    using OnSaved = std::function<void(std::function<void()> done)>;

    PromptEditorSheet(PromptDraft draft, Services services, OnSaved onSaved, QWidget* parent = nullptr);

    const PromptDraft& draft() const { return m_draft; }
    bool busy() const { return m_busy; }
    // The primary button's action.
    void save();

    // The parts, for tests.
    QLineEdit* titleField() const { return m_title; }
    QLineEdit* tagsField() const { return m_tags; }
    QCheckBox* favoriteToggle() const { return m_favorite; }
    QPlainTextEdit* bodyEditor() const { return m_body; }
    QLabel* sectionHeader() const { return m_header; }
    QLabel* statusLine() const { return m_status; }
    ValidationBanner* banner() const { return m_banner; }
    EditorSheetBar* bar() const { return m_bar; }

private:
    void refresh();
    void setBusy(bool busy);

    PromptDraft m_draft;
    Services m_services;
    OnSaved m_onSaved;
    bool m_busy = false;
    QLabel* m_header = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_tags = nullptr;
    QCheckBox* m_favorite = nullptr;
    QPlainTextEdit* m_body = nullptr;
    QLabel* m_status = nullptr;
    ValidationBanner* m_banner = nullptr;
    EditorSheetBar* m_bar = nullptr;
};

} // namespace parlane
