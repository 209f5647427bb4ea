#pragma once
// The explorer's search box: a magnifying glass, a borderless field ("explorer-search") and, while it
// holds text, a button that clears it, in a 34-pixel rounded box filled with `surface`. Its outline is
// `border` 1 pixel wide, `accent` 1.5 wide while the field has the focus; the change is a 0.14 s
// ease-out either way.
#include <QString>
#include <QWidget>

class QLineEdit;

namespace parlane {

class IconButton;

class ExplorerSearchBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal focusProgress READ focusProgress WRITE setFocusProgress)

public:
    static constexpr int height = 34;
    static constexpr qreal radius = 10;

    explicit ExplorerSearchBox(QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    IconButton* clearButton() const { return m_clear; }
    QString text() const;
    // Shows `text` unless the field already holds it (typing is never interrupted).
    void setText(const QString& text);

    // 0 without the focus, 1 with it.
    qreal focusProgress() const { return m_focusProgress; }
    void setFocusProgress(qreal progress);

signals:
    // Every keystroke, and the clear button.
    void textChanged(const QString& text);
    void focusChanged(bool focused);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* m_field = nullptr;
    IconButton* m_clear = nullptr;
    qreal m_focusProgress = 0;
};

} // namespace parlane
