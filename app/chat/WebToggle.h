#pragma once
// WebToggle: the composer's web-search switch for the next turn. A capsule with a globe; while on, the
// globe and "Web" in the accent colour on `accentSoft` with an accent outline; while off, the globe
// alone in `text2`. A press flips the value and reports it through `toggled`. A change springs: the
// capsule and its colours fade across, and "Web" comes in fading and growing from 90 % at its leading
// edge (only fading under reduced motion) while the toggle widens.
//
// While web search is unavailable on the server the switch can still be turned off (a turn would
// otherwise keep asking for a search the server cannot run), but never on.
#include <QAbstractButton>

namespace parlane {

class WebToggle : public QAbstractButton {
    Q_OBJECT
    // 0 while off, 1 while on, animated between.
    Q_PROPERTY(qreal onProgress READ onProgress WRITE setOnProgress)

public:
    static constexpr int toggleHeight = 26;
    static constexpr int paddingX = 7;
    static constexpr int spacing = 4;

    explicit WebToggle(QWidget* parent = nullptr);

    // Shows the value and the availability; never emits.
    void setState(bool on, bool available);
    bool isOn() const { return m_on; }
    bool isAvailable() const { return m_available; }

    static QString helpText(bool on, bool available);

    qreal onProgress() const { return m_onProgress; }
    void setOnProgress(qreal progress);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // The value the owner asked for.
    void toggledByOwner(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    bool m_on = false;
    bool m_available = true;
    qreal m_onProgress = 0;
};

} // namespace parlane
