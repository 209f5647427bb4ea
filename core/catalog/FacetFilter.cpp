/*
 * Reduces a model list to compact records and tests facet queries against them. The constructor
 * numbers makers, routes, supported capabilities and categories as it meets them; compile()
 * translates a query through those same tables, and passes() combines the two. A Compiled
 * therefore fits only the filter that made it. It also points at its query, which must outlive it
 * unchanged.
 */
#include "catalog/FacetFilter.h"

using namespace Qt::StringLiterals;

namespace parlane {
namespace {

constexpr int kMaskBits = 64;

// Numbers run from 0 without gaps because the size is read before the insert. allowed() relies on
// this to size its vector.
int numberOf(QHash<QString, int>& numbers, const QString& value) {
    const auto found = numbers.constFind(value);
    if (found != numbers.constEnd()) {
        return *found;
    }
    const int number = int(numbers.size());
    numbers.insert(value, number);
    return number;
}

// The mask of `value` in `bits`, adding it while bits remain; 0 when it has none.
quint64 bitOf(QHash<QString, int>& bits, const QString& value) {
    const auto found = bits.constFind(value);
    if (found != bits.constEnd()) {
        // Shifting a 64-bit value by 64 or more is undefined, hence the range test before the
        // shift.
        return *found < kMaskBits ? quint64(1) << *found : 0;
    }
    const int bit = int(bits.size());
    // A value past the 64th is still recorded, with a number of 64 or more, so compile() can tell
    // it from a value no model has.
    bits.insert(value, bit);
    return bit < kMaskBits ? quint64(1) << bit : 0;
}

// The allowed numbers of a set filter; an empty set allows everything (an empty vector).
std::vector<char> allowed(const QSet<QString>& wanted, const QHash<QString, int>& numbers) {
    if (wanted.isEmpty()) {
        return {};
    }
    // At least one slot, so that a set naming only unknown values still excludes every model.
    std::vector<char> permitted(size_t(numbers.size()) + 1, 0);
    // Unknown values set no slot: with a=0 and b=1 known, wanting b and x gives 0, 1, 0.
    for (const QString& value : wanted) {
        const auto found = numbers.constFind(value);
        if (found != numbers.constEnd()) {
            permitted[size_t(*found)] = 1;
        }
    }
    return permitted;
}

bool inSlots(const std::vector<char>& permitted, int number) {
    return permitted.empty() || permitted[size_t(number)] != 0;
}

} // namespace

FacetFilter::FacetFilter(const QList<AIModel>& models) {
    m_facts.reserve(size_t(models.size()));
    for (const AIModel& model : models) {
        Facts facts;
        facts.chatVisible = model.isChatUsable() && !model.hidden;
        facts.favorite = model.favorite;
        facts.maker = numberOf(m_makers, model.creator);
        facts.route = numberOf(m_routes, model.route);
        for (auto it = model.capabilities.begin(); it != model.capabilities.end(); ++it) {
            // A capability listed but not supported gets no bit, so one that no model supports
            // stays out of the table and makes a query for it impossible.
            if (model.supports(it.key())) {
                facts.capabilities |= bitOf(m_capabilityBits, it.key());
            }
        }
        for (const QString& category : model.categories) {
            facts.categories |= bitOf(m_categoryBits, category);
        }
        facts.inputPrice = model.inputPrice();
        facts.contextWindow = model.contextWindow;
        m_facts.push_back(facts);
    }
}

FacetFilter::Compiled FacetFilter::compile(const ModelQuery& query) const {
    Compiled compiled;
    compiled.query = &query;
    compiled.makers = allowed(query.makers, m_makers);
    compiled.routes = allowed(query.routes, m_routes);
    // Sorts each wanted value into one of three outcomes: impossible, a mask bit, or a test on the
    // model itself. Values on bits 0 and 3 give the mask 1 | 8 = 9.
    const auto require = [&](const QString& value, const QHash<QString, int>& bits, quint64& mask,
                             QStringList& slow) {
        const auto found = bits.constFind(value);
        if (found == bits.constEnd()) {
            compiled.impossible = true;
        } else if (*found < kMaskBits) {
            mask |= quint64(1) << *found;
        } else {
            slow.append(value);
        }
    };
    for (const QString& capability : query.capabilities) {
        require(capability, m_capabilityBits, compiled.capabilityMask, compiled.slowCapabilities);
    }
    // The two flags become ordinary categories in a copy, leaving the caller's query untouched.
    // Being a set, it absorbs a flag that repeats a category already chosen.
    QSet<QString> categories = query.categories;
    if (query.freeOnly) {
        categories.insert(u"free"_s);
    }
    if (query.openWeightOnly) {
        categories.insert(u"open-weight"_s);
    }
    for (const QString& category : categories) {
        require(category, m_categoryBits, compiled.categoryMask, compiled.slowCategories);
    }
    return compiled;
}

// `model` must be the one at `position`, since the facts come from the position and the slow tests
// from the model.
bool FacetFilter::passes(const Compiled& compiled, qsizetype position, const AIModel& model) const {
    const ModelQuery& query = *compiled.query;
    const Facts& facts = m_facts[size_t(position)];
    if (compiled.impossible || (!query.includeNonChat && !facts.chatVisible)) {
        return false;
    }
    if (!inSlots(compiled.makers, facts.maker) || !inSlots(compiled.routes, facts.route)) {
        return false;
    }
    // Every wanted bit must be present, not just one: for a mask of 9, facts of 1 give 1 and fail.
    // A mask of 0 passes any model.
    if ((facts.capabilities & compiled.capabilityMask) != compiled.capabilityMask ||
        (facts.categories & compiled.categoryMask) != compiled.categoryMask) {
        return false;
    }
    if (query.maxInputPrice && (!facts.inputPrice || *facts.inputPrice > *query.maxInputPrice)) {
        return false;
    }
    if (query.minContext && (!facts.contextWindow || *facts.contextWindow < *query.minContext)) {
        return false;
    }
    if (query.favoritesOnly && !facts.favorite) {
        return false;
    }
    for (const QString& capability : compiled.slowCapabilities) {
        if (!model.supports(capability)) {
            return false;
        }
    }
    for (const QString& category : compiled.slowCategories) {
        if (!model.hasCategory(category)) {
            return false;
        }
    }
    return true;
}

} // namespace parlane
