#pragma once
// ModelSearchIndex: a model list prepared for searching as the user types. Everything a search
// compares is computed once when the index is built (folded texts, filter facts, collation keys,
// catalogue and name ranks), so a search folds only the query, scans the entries once and sorts with
// integer compares.
// Immutable: a new catalogue gets a new index. Copies share their data; safe to read from any thread.
#include "catalog/ModelQuery.h"
#include "catalog/ScoredModel.h"
#include "models/AIModel.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace parlane {

class ModelSearchIndex {
public:
    struct Entry {
        AIModel model;
        QString name;     // displayName, folded
        QString haystack; // displayName, id, creatorName, creator, catalogue slug: each folded, joined by " "
    };

    // The models a search found, in order: a view over the index's entries, so that listing a
    // thousand results copies no model. Keeps the entries alive; cheap to copy.
    class Results {
    public:
        qsizetype size() const { return qsizetype(m_positions.size()); }
        bool isEmpty() const { return m_positions.empty(); }
        const AIModel& at(qsizetype i) const { return m_entries[m_positions[size_t(i)]].model; }
        const AIModel& operator[](qsizetype i) const { return at(i); }
        // Copies of the models, for a caller that keeps them.
        QList<AIModel> toList() const;

        // The same view without the models `drop` picks; the others keep their order.
        template <typename Predicate> Results without(Predicate drop) const {
            Results kept;
            kept.m_entries = m_entries;
            kept.m_positions.reserve(m_positions.size());
            for (const int position : m_positions) {
                if (!drop(m_entries[position].model)) {
                    kept.m_positions.push_back(position);
                }
            }
            return kept;
        }
        // The same view with the models `last` picks moved after all the others; both groups keep
        // their order (a stable partition).
        template <typename Predicate> Results withLast(Predicate last) const {
            Results moved;
            moved.m_entries = m_entries;
            moved.m_positions.reserve(m_positions.size());
            std::vector<int> trailing;
            for (const int position : m_positions) {
                (last(m_entries[position].model) ? trailing : moved.m_positions).push_back(position);
            }
            moved.m_positions.insert(moved.m_positions.end(), trailing.begin(), trailing.end());
            return moved;
        }

        // Model by model, by the models' equality. Two views over one index compare their positions.
        bool operator==(const Results& other) const;

        // Range-for over the found models.
        class Iterator {
        public:
            const AIModel& operator*() const { return m_results->at(m_position); }
            Iterator& operator++() {
                ++m_position;
                return *this;
            }
            bool operator==(const Iterator&) const = default;

        private:
            friend class Results;
            Iterator(const Results* results, qsizetype position)
                : m_results(results)
                , m_position(position) {}
            const Results* m_results;
            qsizetype m_position;
        };
        Iterator begin() const { return Iterator(this, 0); }
        Iterator end() const { return Iterator(this, size()); }

    private:
        friend class ModelSearchIndex;
        QList<Entry> m_entries;       // shared with the index
        std::vector<int> m_positions; // entry positions, in result order
    };

    // An index with no entries: every search returns nothing.
    ModelSearchIndex();
    explicit ModelSearchIndex(const QList<AIModel>& models);

    // One entry per model, in the order of the list it was built from.
    const QList<Entry>& entries() const;
    qsizetype count() const;

    // The models that pass the query's filter and whose text matches every token, in the query's
    // order. Each token scores the first rule that holds on the folded texts: the name begins with
    // it (40), a word of the name (after a space or a hyphen) begins with it (25), the name contains
    // it (15), the haystack contains it (6); a token found nowhere drops the model.
    Results search(const ModelQuery& query) const;
    // The models that pass the filter and the text with their scores, in index order: the search
    // before its ordering.
    QList<ScoredModel> scoredResults(const ModelQuery& query) const;
    // Builds a throwaway index over `models`, searches it and copies the models found.
    static QList<AIModel> search(const QList<AIModel>& models, const ModelQuery& query);

private:
    struct Data;
    struct Hit {
        int entry;
        int score;
    };
    // The entries kept by the filter and the tokens, in index order.
    std::vector<Hit> hitsFor(const ModelQuery& query, const QStringList& tokens) const;

    std::shared_ptr<const Data> m_data;
};

} // namespace parlane
