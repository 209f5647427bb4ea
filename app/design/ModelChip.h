#pragma once
// A model in one row: its maker's mark, its name, the route badge and, for a model the owner's bench
// has not tested, a compact catalogue notice. A change of model animates: the mark (keyed by its
// logo or maker name) fades and scales, the name (keyed by the model id) fades and slides up. One
// accessibility element labelled "Modèle " and the identity's spoken label.
#include "design/ModelIdentity.h"

#include <QFont>
#include <QWidget>

class QVariantAnimation;

namespace parlane {

class MarkBreathing;

class ModelChip : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 6;
    // How far a name slides as it enters from below or leaves upwards, and how small a mark starts.
    static constexpr qreal nameSlide = 6;
    static constexpr qreal markStartScale = 0.6;

    struct Options {
        qreal markSize = 18;
        QFont font;
        bool showRoute = true;
        bool showCatalogNotice = true;
        bool breathing = false;
    };

    explicit ModelChip(const ModelIdentity& identity, const Options& options, QWidget* parent = nullptr);

    const ModelIdentity& identity() const { return m_identity; }
    // Shows another model, animated with `springSmooth` (a short fade when motion is reduced).
    void setIdentity(const ModelIdentity& identity);
    const Options& options() const { return m_options; }
    void setBreathing(bool on);
    // A transition between two models is running.
    bool isTransitioning() const;

    // Whether the chip shows the route badge, and the catalogue notice.
    bool showsRouteBadge() const;
    bool showsCatalogNotice() const;

    // The size a chip of `identity` asks for, and the chip drawn at rest (no change running, not
    // breathing) in `rect`, for views that draw many chips themselves.
    static QSize idealSize(const ModelIdentity& identity, const Options& options);
    static void paintStill(QPainter& painter, const QRectF& rect, const ModelIdentity& identity,
                           const Options& options);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintMark(QPainter& painter, const ModelIdentity& identity, qreal opacity, qreal scale) const;
    void paintName(QPainter& painter, const ModelIdentity& identity, qreal opacity, qreal offsetY,
                   qreal width) const;

    ModelIdentity m_identity;
    std::optional<ModelIdentity> m_previous; // the model leaving, while a transition runs
    Options m_options;
    MarkBreathing* m_breathing;
    QVariantAnimation* m_transition;
    qreal m_progress = 1;
};

} // namespace parlane
