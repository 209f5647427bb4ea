#pragma once
// A titled section of a detail page: a hairline across the width, the title in capitals with, at the
// right, "Source : " and where the figures come from (selectable, at most two lines), then the body.
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace parlane {

class DetailSection : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 12;

    // Takes ownership of `content`.
    DetailSection(const QString& title, const std::optional<QString>& source, QWidget* content,
                  QWidget* parent = nullptr);

    QString title() const { return m_title; }
    // Null without a source.
    QLabel* sourceLabel() const { return m_source; }
    QWidget* content() const { return m_content; }

    static QString sourceText(const QString& source);

private:
    QString m_title;
    QLabel* m_source = nullptr;
    QWidget* m_content = nullptr;
};

} // namespace parlane
