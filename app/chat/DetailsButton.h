#pragma once
// The answer's details button at the end of its action bar: tokens in → out, the cost label and the
// duration, in muted figures; a click opens `MessageDetails` in a popover under it. Shown only when
// there is something to explain (`isShown`). Main thread only.
#include "design/ModelIdentity.h"
#include "models/Message.h"

#include "catalog/PopoverFrame.h"
#include <QAbstractButton>

#include <QPointer>

namespace parlane {

class PopoverFrame;

class DetailsButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit DetailsButton(QWidget* parent = nullptr);

    // Usage, a cost or a duration, or a local model (whose cost is always known).
    static bool isShown(const Message& message, const QString& route);
    // The texts shown, in order: "in → out", the cost label, the duration.
    static QStringList texts(const Message& message, const QString& route);

    void setMessage(const Message& message, const ModelIdentity& identity);
    void openDetails();
    PopoverFrame* popover() const { return m_popover; }
    bool isOpen() const { return m_popover != nullptr; }

    QSize sizeHint() const override;

signals:
    void openChanged(bool open);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Message m_message;
    ModelIdentity m_identity;
    QStringList m_texts;
    QPointer<PopoverFrame> m_popover;
};

} // namespace parlane
