#pragma once
// The composer's attach control, first in its bottom bar: a "plus" whose click opens the file
// importer and whose long press opens a menu ("Joindre des fichiers…"). Ctrl+Shift+A opens the
// importer too while the composer's window is active. The importer takes several files at once and
// hands them to `addFiles`.
#include <QList>
#include <QPointer>
#include <QToolButton>
#include <QUrl>

#include <functional>

class QFileDialog;
class QShortcut;

namespace parlane {

class ComposerAttachButton : public QToolButton {
    Q_OBJECT

public:
    static constexpr int side = 26;

    ComposerAttachButton(std::function<void(const QList<QUrl>&)> addFiles, QWidget* parent = nullptr);
    ~ComposerAttachButton() override;

    // Opens the file importer (window-modal); one at a time.
    void openImporter();
    // The importer while it is open.
    QFileDialog* importer() const;
    QShortcut* shortcut() const { return m_shortcut; }

    QSize sizeHint() const override { return QSize(side, side); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::function<void(const QList<QUrl>&)> m_addFiles;
    QPointer<QFileDialog> m_importer;
    QShortcut* m_shortcut;
    bool m_hovered = false;
};

} // namespace parlane
