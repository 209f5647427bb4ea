#pragma once
// Keeps the scroll wheel from changing a value the person never touched. A slider, spin box or combo
// box inside an area that scrolls takes the wheel only while it has the focus (a click or Tab gives
// it); otherwise the wheel goes on to the area, which scrolls, as if the control were not there.
// Such controls no longer take the focus from the wheel itself (Qt gives combo and spin boxes
// `Qt::WheelFocus`, which would focus one as the pointer passes and let the next notch change it):
// it becomes `Qt::StrongFocus`. A control outside any scrolling area (a toolbar's, a header's) still
// takes the wheel under the pointer. Scroll bars are not guarded.
//
// One filter for the whole application, installed by `DesignTokens::applyToApplication`, so that no
// form has to remember it. Main thread only.
#include <QObject>

namespace parlane {

class WheelGuard final : public QObject {
    Q_OBJECT

public:
    // Installs the guard on the application once; later calls keep the one in place.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WheelGuard(QObject* parent);
};

} // namespace parlane
