#pragma once
// A maker's mark on a square of `size`: the maker's monogram when the logo registry knows the maker
// (drawn as a one-colour template would be, the letters and a hairline ring in `text` on nothing, or
// its colour variant on request), else the initials of `name` on a tile. Decorative: the row or chip
// around it carries the spoken label.
#include "design/LogoRegistry.h"
#include "design/MarkBreathing.h"

#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace parlane {

class ModelMark : public QWidget {
    Q_OBJECT

public:
    // What a mark shows for a logo key.
    enum class Look {
        initials,        // no registry key: initials of the name on a `surface2` tile
        monogram,        // the maker's monogram in `text`, in a hairline ring, unfilled
        coloredMonogram, // the monogram on the maker's colour
    };

    static constexpr qreal defaultSize = 18;

    explicit ModelMark(const std::optional<QString>& logo, const QString& name, qreal size = defaultSize,
                       bool colored = false, bool breathing = false, QWidget* parent = nullptr);

    std::optional<QString> logo() const { return m_logo; }
    QString name() const { return m_name; }
    qreal markSize() const { return m_size; }
    bool colored() const { return m_colored; }
    bool breathing() const { return m_breathing->breathing(); }
    void setBreathing(bool on) { m_breathing->setBreathing(on); }
    // Pulsing right now (breathing with motion allowed), and the opacity the mark is drawn with.
    bool dim() const { return m_breathing->dim(); }
    qreal opacity() const { return m_breathing->opacity(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The initials of a name: the first character (a whole grapheme) upper-cased, after trimming
    // punctuation, spaces and tabs from both ends; "?" when nothing is left.
    static QString initials(const QString& name);
    // The letters of a known maker's monogram: the registry's own (two letters for makers whose
    // names share an initial), else the initial of its name.
    static QString monogram(const LogoRegistry::MakerEntry& maker);
    static Look look(const std::optional<QString>& logo, bool colored,
                     const LogoRegistry& registry = LogoRegistry::shared());
    // Draws the mark in a `size` square centred in `frame`, at full opacity; the caller sets the
    // painter's opacity.
    static void paint(QPainter& painter, const QRectF& frame, qreal size, const std::optional<QString>& logo,
                      const QString& name, bool colored);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> m_logo;
    QString m_name;
    qreal m_size;
    bool m_colored;
    MarkBreathing* m_breathing;
};

} // namespace parlane
