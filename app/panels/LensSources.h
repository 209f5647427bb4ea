#pragma once
// The sources a lens cites, one card each: the host, the title (the address when there is none, two
// lines at most) and the claim in « » (three lines at most, only when not empty), on a `surface` card
// with a hairline border and 10 px corners. The whole card is a button showing the full address as its
// tooltip; activating it opens only an "http" or "https" address (LensTexts::openableSource), through
// the link opener. Nothing is reported for an address that is not opened. A list that grows (a
// stream adds sources after those shown) keeps its cards and makes only the new ones.
#include "models/LensSource.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace parlane {

class LensSourceCard : public QAbstractButton {
    Q_OBJECT

public:
    explicit LensSourceCard(const LensSource& source, QWidget* parent = nullptr);
    const LensSource& source() const { return m_source; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LensSource m_source;
};

class LensSources : public QWidget {
    Q_OBJECT

public:
    // Hands an address to the desktop; returns whether it did.
    using Opener = std::function<bool(const QString& url)>;

    explicit LensSources(QWidget* parent = nullptr);

    void setSources(const QList<LensSource>& sources);
    const QList<LensSource>& sources() const { return m_sources; }
    QList<LensSourceCard*> cards() const { return m_cards; }
    // How many cards were made so far (tests and the benchmark: a growing list makes only its new cards).
    int cardsBuilt() const { return m_cardsBuilt; }
    // The link opener by default; tests watch what would be opened.
    void setOpener(Opener opener) { m_opener = std::move(opener); }
    // Opens `source` when its address may be opened; returns whether it was handed over.
    bool open(const LensSource& source) const;

private:
    QVBoxLayout* m_column;
    QList<LensSource> m_sources;
    QList<LensSourceCard*> m_cards;
    int m_cardsBuilt = 0;
    Opener m_opener;
};

} // namespace parlane
