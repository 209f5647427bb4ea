#pragma once
// The thin line along a tab's top edge while it loads: a streaming light line in a 2 px strip that
// takes the full width and clips the rest of the line. Inactive, the strip is empty.
#include <QWidget>

namespace parlane {

class LumenLine;

class PanelLoadingLine : public QWidget {
    Q_OBJECT

public:
    static constexpr int stripHeight = 2;

    explicit PanelLoadingLine(bool active = false, QWidget* parent = nullptr);

    bool active() const;
    void setActive(bool active);
    LumenLine* line() const { return m_line; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    LumenLine* m_line;
};

} // namespace parlane
