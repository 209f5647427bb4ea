#pragma once
// A file of a message: its symbol, name and detail line ("2 Ko · 3 p."), on a surface card at most
// 240 px wide. A click opens it. Main thread only.
#include "models/MessagePart.h"

#include <QAbstractButton>

namespace parlane {

class FileCard : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int maximumWidth = 240;

    FileCard(const MessagePart::File& file, QWidget* parent = nullptr);
    const MessagePart::File& file() const { return m_file; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MessagePart::File m_file;
};

} // namespace parlane
