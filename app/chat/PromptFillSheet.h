#pragma once
// PromptFillSheet: the sheet that fills a saved prompt's variables before it is inserted. One field per
// variable (in order of first appearance, the first focused), a live preview of the filled prompt,
// "Annuler" and "Insérer". "Insérer" hands the filled text to `insert`, then closes; placeholders left
// empty stay as written. Return in a field makes a new line; Ctrl+Return or the default button inserts.
// A window-modal dialog over its parent's window; made anew at each presentation, so nothing typed
// survives a cancel. Main thread only.
#include "models/Prompt.h"

#include <QDialog>
#include <QList>
#include <QMap>

#include <functional>

class QPlainTextEdit;

namespace parlane {

class TokenLabel;

class PromptFillSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 460;
    static constexpr int previewMaximumHeight = 140;
    static constexpr int maximumFieldLines = 4;

    using Insert = std::function<void(const QString& text)>;

    PromptFillSheet(Prompt prompt, Insert insert, QWidget* parent = nullptr);

    const Prompt& prompt() const { return m_prompt; }
    // The variable names of the body, one field each.
    const QList<QString>& variables() const { return m_variables; }
    // Only the names typed into (the empty text included).
    const QMap<QString, QString>& values() const { return m_values; }
    // What "Insérer" would insert now.
    QString filledText() const;

    QList<QPlainTextEdit*> fields() const { return m_fields; }
    TokenLabel* preview() const { return m_preview; }

    // "Insérer": calls `insert` with the filled text, then closes.
    void insertAndClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildField(const QString& name);
    void refreshPreview();
    void fitHeight();

    Prompt m_prompt;
    Insert m_insert;
    QList<QString> m_variables;
    QMap<QString, QString> m_values;
    QList<QPlainTextEdit*> m_fields;
    TokenLabel* m_preview = nullptr;
};

} // namespace parlane
