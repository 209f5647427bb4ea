#pragma once
// One headline figure of the usage report: a muted title, the value large with digits of equal width,
// and a detail line (blank when there is none, so every tile keeps one height). A value too wide for
// the tile shrinks down to 70 % of its size before it is cut; the detail shrinks down to 80 %, and
// past that goes on on further lines, broken between its parts (" · ") where it can, since its
// amounts and units are information. One element for assistive technologies: "Requêtes : 12, aucune
// erreur".
#include "design/DesignTokens.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace parlane {

class UsageTile : public QWidget {
    Q_OBJECT

public:
    struct Content {
        QString title;
        QString value;
        std::optional<QString> detail;
        ColorRole tint = ColorRole::text;
        ColorRole detailTint = ColorRole::muted;
        bool operator==(const Content&) const = default;
    };

    static constexpr qreal valuePixelSize = 22;
    static constexpr qreal detailPixelSize = 10.5;
    static constexpr qreal valueMinimumScale = 0.7;
    static constexpr qreal detailMinimumScale = 0.8;
    static constexpr int spacing = 3;

    explicit UsageTile(Content content, QWidget* parent = nullptr);

    const Content& content() const { return m_content; }

    // The scale a line of `naturalWidth` is drawn at in `width`: 1 when it fits, else down to
    // `minimumScale` (below which the line is cut).
    static qreal fittingScale(qreal naturalWidth, qreal width, qreal minimumScale);
    static QString accessibleText(const Content& content);
    // The lines `detail` takes at `width`: one while it fits shrunk to 80 %; else its parts kept whole
    // on a line where they fit, a line break standing for the separator between two lines.
    static QStringList detailLines(const QString& detail, qreal width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Content m_content;
};

} // namespace parlane
