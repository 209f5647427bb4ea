#pragma once
// The place in an editor's form for its validation message: a warning `Banner` with only the text of
// the first broken rule, hidden while every rule holds (or the broken one gives no message).
#include <QString>
#include <QWidget>

#include <optional>

namespace parlane {

class Banner;

class ValidationBanner : public QWidget {
    Q_OBJECT

public:
    explicit ValidationBanner(QWidget* parent = nullptr);

    void setMessage(const std::optional<QString>& message);
    // The message shown, absent while hidden.
    std::optional<QString> message() const { return m_message; }
    Banner* banner() const { return m_banner; }

private:
    std::optional<QString> m_message;
    Banner* m_banner = nullptr;
};

} // namespace parlane
