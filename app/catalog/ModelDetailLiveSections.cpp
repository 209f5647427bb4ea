/*
 * Lays out already worded data as Qt widget trees. The wording helpers supply figures, tag lines
 * and result words; the code here picks cells, colours, spacing and the object names by which
 * widgets can be found. The body builders return a root without a parent, so the caller must take
 * it over, and the rows and blocks inside hang under that root. Columns go through stack() and
 * label and value pairs through figureGrid(), which keeps the sections alike. No state outlives a
 * call except what the widgets hold, such as the callback copied into a twin's button.
 */
#include "catalog/ModelDetailLiveSections.h"

#include "catalog/CatalogIdentity.h"
#include "catalog/CatalogLabels.h"
#include "catalog/ModelDetailTexts.h"
#include "design/CatalogNotice.h"
#include "design/ChipLabel.h"
#include "design/ChipLine.h"
#include "design/FigureGrid.h"
#include "design/FigureLabel.h"
#include "design/Hairline.h"
#include "design/IconTable.h"
#include "design/LocaleFormat.h"
#include "design/ModelMark.h"
#include "design/PlainText.h"
#include "design/RouteBadge.h"
#include "design/SourcedFigure.h"
#include "design/Tag.h"
#include "design/TokenLabel.h"
#include "models/BenchmarkLabels.h"
#include "models/Provider.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace parlane::ModelDetailLiveSections {

namespace {

// Passing `owner` to the layout's constructor installs the layout on it, so `owner` must not have
// one yet. The margins are zeroed because nested stacks, such as a source block inside its body,
// would otherwise each add the style's default margins and step inwards.
QVBoxLayout* stack(QWidget* owner, int spacing) {
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// The cells keep the order of `entries`. They are created without a parent and handed to the grid
// at construction.
QWidget* figureGrid(const QList<FigureEntry>& entries, QWidget* parent) {
    QList<QWidget*> cells;
    for (const FigureEntry& entry : entries) {
        cells.append(new SourcedFigure(entry.label, entry.value));
    }
    return new FigureGrid(cells, parent);
}

// A symbol drawn in a token colour at a fixed size, with a spoken label.
class SymbolView final : public QWidget {
public:
    // `label` may be empty for a purely decorative symbol, as with the chevron of a twin's row.
    // The colour is kept as a role and looked up in paintEvent, so a repaint uses whatever the
    // tokens hold at that moment.
    SymbolView(const QString& symbol, ColorRole color, const QString& label, int side, QWidget* parent)
        : QWidget(parent)
        , m_symbol(symbol)
        , m_color(color) {
        setFixedSize(side, side);
        setAccessibleName(label);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        IconTable::paint(painter, rect(), m_symbol, DesignTokens::shared().color(m_color));
    }

private:
    QString m_symbol;
    ColorRole m_color;
};

// A whole-row plain button: the row is its content; hover fills it with `surface2`.
class TwinButton final : public QAbstractButton {
public:
    // The class needs no Q_OBJECT, since it adds no signal or slot: `clicked` is inherited from
    // QAbstractButton.
    explicit TwinButton(QWidget* parent)
        : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(36);
        // Makes Qt repaint the button when the pointer enters or leaves. paintEvent reads
        // underMouse(), so without this the fill could appear late or stay behind.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Keyboard focus gets the same fill as hover, so tabbing through the twins shows which row
        // is current. At rest nothing is painted and the child widgets alone make up the row.
        if (!underMouse() && !hasFocus()) {
            return;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(DesignTokens::shared().color(ColorRole::surface2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(-6, 0, 6, 0), 6, 6);
    }
};

// Gives one or two lines: the provider's name, then the tag line when endpointTagLine() has one.
QWidget* endpointProviderCell(const ModelDetail::Endpoint& endpoint, QWidget* parent) {
    auto* cell = new QWidget(parent);
    QVBoxLayout* column = stack(cell, 1);
    auto* name = new TokenLabel(ColorRole::text, DesignTokens::uiFont(12, QFont::Medium), cell);
    name->setPlainText(endpoint.provider);
    column->addWidget(name);
    if (const std::optional<QString> tagLine = endpointTagLine(endpoint)) {
        auto* tag = new TokenLabel(ColorRole::muted, DesignTokens::codeFont(10), cell);
        tag->setPlainText(*tagLine);
        tag->setObjectName(QStringLiteral("endpoint-tag"));
        column->addWidget(tag);
    }
    return cell;
}

QWidget* endpointToolsCell(const ModelDetail::Endpoint& endpoint, QWidget* parent) {
    // `supportsTools` has three states. This tests whether a value is present, not whether it is
    // true: unknown support gives a dash, while a known false goes on to the minus symbol below.
    if (!endpoint.supportsTools) {
        auto* none = new TokenLabel(ColorRole::text2, DesignTokens::uiFont(12), parent);
        none->setPlainText(QStringLiteral("—"));
        return none;
    }
    return *endpoint.supportsTools ? new SymbolView(QStringLiteral("checkmark"), ColorRole::ok,
                                                    QStringLiteral("Outils pris en charge"), 14, parent)
                                   : new SymbolView(QStringLiteral("minus"), ColorRole::muted,
                                                    QStringLiteral("Outils non pris en charge"), 14, parent);
}

} // namespace

// Zero requests must be handled before the grid, because measuredFigures() returns an empty list
// for them and the section would be blank.
QWidget* measuredBody(const ModelDetail::Measured& measured) {
    if (measured.requests == 0) {
        auto* empty = new TokenLabel(ColorRole::muted, DesignTokens::font(FontRole::label));
        empty->setPlainText(QStringLiteral("Aucune requête enregistrée avec ce modèle."));
        empty->setObjectName(QStringLiteral("detail-measured-empty"));
        return empty;
    }
    return figureGrid(measuredFigures(measured), nullptr);
}

// Row 0 holds the headers, then each endpoint takes two rows, a rule and its cells: the first uses
// rows 1 and 2, the second rows 3 and 4. Column 0 is the provider, columns 1 to 5 the figures and
// column 6 the tools symbol. An empty list leaves the headers alone.
QWidget* endpointsTable(const QList<ModelDetail::Endpoint>& endpoints) {
    auto* table = new QWidget;
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(0);
    // The five middle titles must stay in the order of endpointFigureCells(), which fills those
    // columns by position.
    const QStringList headers = {
        QStringLiteral("Fournisseur"), QStringLiteral("Contexte"),   QStringLiteral("Sortie max"),
        QStringLiteral("Entrée / M"),  QStringLiteral("Sortie / M"), QStringLiteral("Dispo. 30 min"),
        QStringLiteral("Outils"),
    };
    // Shared by headers and cells so that a title lines up with the figures below it. The literal
    // 6 is the tools column and has to move if a column is added.
    const auto alignment = [](int column) -> Qt::Alignment {
        if (column == 0) {
            return Qt::AlignLeft | Qt::AlignVCenter;
        }
        return column == 6 ? Qt::AlignHCenter | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter;
    };
    QFont caption = DesignTokens::font(FontRole::micro);
    caption.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    for (int column = 0; column < headers.size(); ++column) {
        auto* header = new TokenLabel(ColorRole::muted, caption, table);
        header->setPlainText(headers[column].toUpper());
        header->setContentsMargins(0, 0, 0, 6);
        grid->addWidget(header, 0, column, alignment(column));
    }
    // The provider column takes the spare width, which keeps the figure columns as narrow as their
    // contents.
    grid->setColumnStretch(0, 1);
    int row = 1;
    for (const ModelDetail::Endpoint& endpoint : endpoints) {
        auto* rule = new Hairline(table);
        rule->setObjectName(QStringLiteral("endpoint-rule"));
        // The increment comes after use: the rule takes the current row and `row` then points at
        // the one for the cells.
        grid->addWidget(rule, row++, 0, 1, int(headers.size()));
        auto* provider = endpointProviderCell(endpoint, table);
        // The grid's vertical spacing is 0, so these margins are what separates the text from the
        // rules above and below.
        provider->setContentsMargins(0, 6, 0, 6);
        grid->addWidget(provider, row, 0, alignment(0));
        const QStringList cells = endpointFigureCells(endpoint);
        // The shift by one skips the provider column. Five cells end at column 5; a sixth would
        // land on the tools symbol.
        for (int index = 0; index < cells.size(); ++index) {
            auto* cell = new FigureLabel(DesignTokens::uiFont(12), ColorRole::text2, table);
            cell->setText(cells[index]);
            cell->setAlignment(Qt::AlignRight);
            cell->setObjectName(QStringLiteral("endpoint-cell"));
            grid->addWidget(cell, row, index + 1, alignment(index + 1));
        }
        grid->addWidget(endpointToolsCell(endpoint, table), row, 6, alignment(6));
        ++row;
    }
    return table;
}

// Blocks stand 14 apart while a title stands 8 above its grid, so each title reads with its own
// figures.
QWidget* benchmarkSourcesBody(const QList<ModelDetail::BenchmarkSource>& sources) {
    auto* body = new QWidget;
    QVBoxLayout* column = stack(body, 14);
    for (const ModelDetail::BenchmarkSource& source : sources) {
        auto* block = new QWidget(body);
        QVBoxLayout* blockColumn = stack(block, 8);
        auto* title = new TokenLabel(ColorRole::text2, DesignTokens::font(FontRole::label), block);
        // The no-break space keeps the colon on the same line as the word before it.
        title->setPlainText(QStringLiteral("Source\u00A0: ") + titleCasedKey(source.source));
        blockColumn->addWidget(title);
        QList<FigureEntry> figures;
        for (const auto& [name, score] : source.sortedValues()) {
            figures.append({benchmarkLabel(name), formatDecimal(score, 1)});
        }
        blockColumn->addWidget(figureGrid(figures, block));
        column->addWidget(block);
    }
    return body;
}

// The route is spoken too, because twins are one model reached by different routes and may share a
// display name.
QString twinAccessibleName(const ModelDetail::Twin& twin) {
    return QStringLiteral("Ouvrir la fiche de ") + twin.displayName + QStringLiteral(", route ") +
           Provider::routeLabel(twin.route);
}

// `open` is copied into each button's connection, so whatever it captures must stay valid as long
// as the buttons live.
QWidget* twinsBody(const QList<ModelDetail::Twin>& twins, const CatalogStore& catalog,
                   const std::function<void(const QString&)>& open) {
    auto* body = new QWidget;
    QVBoxLayout* column = stack(body, 0);
    for (const ModelDetail::Twin& twin : twins) {
        auto* button = new TwinButton(body);
        button->setObjectName(QStringLiteral("detail-twin"));
        button->setAccessibleName(twinAccessibleName(twin));
        auto* row = new QHBoxLayout(button);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        const ModelIdentity identity = CatalogIdentity::identity(catalog, twin.id);
        row->addWidget(new ModelMark(identity.logo, identity.creatorName, 18, false, false, button));
        auto* name = new TokenLabel(ColorRole::text, DesignTokens::font(FontRole::bodyMedium), button);
        name->setPlainText(twin.displayName);
        row->addWidget(name);
        if (RouteBadge::isShown(twin.route)) {
            row->addWidget(new RouteBadge(twin.route, button));
        }
        // Route and status are tested separately: a twin with route "direct" and status "catalog"
        // gets both the tag and the notice.
        if (twin.route == u"direct") {
            row->addWidget(new Tag(QStringLiteral("direct"), ColorRole::text2, button));
        }
        if (twin.status == u"catalog") {
            row->addWidget(new CatalogNotice(true, QStringLiteral("openrouter"), button));
        }
        // The stretch pushes price and chevron to the right edge; the fixed 8 keeps a gap when the
        // row is too narrow for any stretch.
        row->addStretch(1);
        row->addSpacing(8);
        if (const std::optional<QString> prices = twinPriceText(twin)) {
            auto* price = new FigureLabel(DesignTokens::uiFont(12), ColorRole::text2, button);
            price->setText(*prices);
            row->addWidget(price);
        }
        row->addWidget(
            new SymbolView(QStringLiteral("chevron.right"), ColorRole::muted, QString(), 10, button));
        // Lets a click on the name, a badge or the price reach the button itself. The search is
        // recursive but sees only children that already exist, so this loop has to follow the last
        // addWidget.
        for (QWidget* child : button->findChildren<QWidget*>()) {
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        // The id is copied because `twin` refers into the caller's list, which may be gone by the
        // time of a click. With the button as context, the connection ends when the button does.
        const QString id = twin.id;
        QObject::connect(button, &QAbstractButton::clicked, button, [open, id] { open(id); });
        column->addWidget(button);
    }
    return body;
}

// A test with no entry in `perTest` is passed on as no result and reads "non exécuté".
QString testResultText(const QString& test, const AIModel::Benchmark& benchmark) {
    const auto found = benchmark.perTest.constFind(test);
    const std::optional<QString> result =
        found == benchmark.perTest.constEnd() ? std::nullopt : std::optional<QString>(*found);
    return benchTestLabel(test) + QStringLiteral(" : ") + testResultLook(result).word;
}

// `testKeys` sets which chips appear and in what order, not `perTest`: a key without a result
// still gets a muted chip. With no keys the whole chip line is left out.
QWidget* localBenchBody(const AIModel::Benchmark& benchmark, const QStringList& testKeys) {
    auto* body = new QWidget;
    QVBoxLayout* column = stack(body, 12);
    column->addWidget(figureGrid(localBenchFigures(benchmark), body));
    if (!testKeys.isEmpty()) {
        QList<QWidget*> chips;
        for (const QString& test : testKeys) {
            const auto found = benchmark.perTest.constFind(test);
            const TestResultLook look = testResultLook(
                found == benchmark.perTest.constEnd() ? std::nullopt : std::optional<QString>(*found));
            auto* chip = new ChipLabel(look.symbol, benchTestLabel(test), true);
            chip->setSymbolColor(look.color);
            // The chip itself shows the test's name and a symbol. The result in words goes to the
            // tooltip and the spoken label, so it does not depend on telling colours apart.
            const QString text = testResultText(test, benchmark);
            PlainText::setToolTip(chip, text);
            chip->setAccessibleName(text);
            chips.append(chip);
        }
        auto* line = new ChipLine(QStringLiteral("Résultat par test"), chips, body);
        line->setObjectName(QStringLiteral("detail-tests"));
        column->addWidget(line);
    }
    return body;
}

} // namespace parlane::ModelDetailLiveSections
