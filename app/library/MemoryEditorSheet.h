#pragma once
// MemoryEditorSheet: the window-modal sheet (480 px wide) in which the owner writes a new memory or
// rewrites one: the text (3 to 2,000 user-perceived characters once white space and line breaks are
// trimmed at both ends; typing is never cut), its category among the eight (plus the memory's own when
// it is none of them) and a counter. The primary button hands the trimmed text and the category id to
// `onSubmit` and waits for its answer: the sheet closes when the save succeeded and stays as typed
// when it failed. "Annuler" and Escape close it at once; a save in flight still runs to its end.
#include "models/Memory.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace parlane {

class EditorSheetBar;
class FigureLabel;

class MemoryEditorSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 480;

    // Saves (content, category id); `done` tells whether the server accepted it.
    using Submit =
        std::function<void(const QString& content, const QString& category, std::function<void(bool)> done)>;

    MemoryEditorSheet(std::optional<Memory> memory, Submit onSubmit, QWidget* parent = nullptr);

    bool saving() const { return m_saving; }
    // The category chosen (an id).
    QString category() const;
    // The primary button's action.
    void submit();

    // The parts, for tests.
    QLabel* titleLabel() const { return m_title; }
    QPlainTextEdit* editor() const { return m_editor; }
    QComboBox* categoryPicker() const { return m_picker; }
    FigureLabel* counter() const { return m_counter; }
    QLabel* limitMessage() const { return m_limit; }
    EditorSheetBar* bar() const { return m_bar; }

private:
    void refresh();
    void setSaving(bool saving);

    std::optional<Memory> m_memory;
    Submit m_onSubmit;
    bool m_saving = false;
    QLabel* m_title = nullptr;
    QPlainTextEdit* m_editor = nullptr;
    QComboBox* m_picker = nullptr;
    FigureLabel* m_counter = nullptr;
    QLabel* m_limit = nullptr;
    EditorSheetBar* m_bar = nullptr;
};

} // namespace parlane
