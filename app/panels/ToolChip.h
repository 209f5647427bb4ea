#pragma once
// A declared tool in the context panel: its name in the 10.5 px code font on a `surface2` rounded
// chip, `text2` while tools are enabled and `muted` when not; the tooltip says what the tool does.
#include <QString>
#include <QWidget>

namespace parlane {

class ToolChip : public QWidget {
    Q_OBJECT

public:
    ToolChip(const QString& name, const QString& toolTip, bool enabled, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    bool toolsEnabled() const { return m_enabled; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    bool m_enabled;
};

} // namespace parlane
