/*
 * Holds what a usage screen asks for and what came back, and runs its two server operations. The
 * period, custom days and provider are stored by setters that only signal a change; load turns
 * them into a time range and a filter when it is called. Its answer passes through a ticket check
 * before it touches the report, the error or the loading flag. Saving the limits chains an update,
 * a settings refresh and a load, each step started from the callback of the one before. The period
 * table and the label functions serve the screen's texts.
 */
#include "usage/UsageViewModel.h"

#include "api/APIClient.h"
#include "api/SettingsEndpoints.h"
#include "catalog/CatalogStore.h"
#include "design/ToastCenter.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace parlane {

namespace {

constexpr qint64 dayLength = 86'400;

struct PeriodRow {
    UsageViewModel::Period period;
    QStringView raw;
    QStringView label;
};

// Rows must stand in the enum's declaration order, because rowOf uses the enum value as the index:
// quarter has the value 2 and reads the third row. A new period needs a row here at the matching
// place and an entry in allPeriods, which is a separate list.
constexpr PeriodRow kPeriods[] = {
    {UsageViewModel::Period::week, u"week", u"7 jours"},
    {UsageViewModel::Period::month30, u"month30", u"30 jours"},
    {UsageViewModel::Period::quarter, u"quarter", u"90 jours"},
    {UsageViewModel::Period::thisMonth, u"thisMonth", u"Ce mois"},
    {UsageViewModel::Period::custom, u"custom", u"Personnalisé"},
};

const PeriodRow& rowOf(UsageViewModel::Period period) {
    return kPeriods[int(period)];
}

// The first instant of `day` in `zone`; a day without a midnight starts when its clocks do.
QDateTime startOfDay(QDate day, const QTimeZone& zone) {
    return day.startOfDay(zone).toUTC();
}

} // namespace

const QList<UsageViewModel::Period>& UsageViewModel::allPeriods() {
    static const QList<Period> periods = {Period::week, Period::month30, Period::quarter, Period::thisMonth,
                                          Period::custom};
    return periods;
}

QString UsageViewModel::rawValue(Period period) {
    return rowOf(period).raw.toString();
}

std::optional<UsageViewModel::Period> UsageViewModel::periodFromRawValue(QStringView text) {
    for (const PeriodRow& row : kPeriods) {
        if (row.raw == text) {
            return row.period;
        }
    }
    return std::nullopt;
}

QString UsageViewModel::label(Period period) {
    return rowOf(period).label.toString();
}

QDateTime UsageViewModel::startDate(Period period, const QDateTime& now, const QTimeZone& zone) {
    switch (period) {
    case Period::week:
        // Presets count elapsed seconds, not calendar days, so after a clock change the start
        // falls at a different local hour than now.
        return now.addSecs(-7 * dayLength);
    case Period::quarter:
        return now.addSecs(-90 * dayLength);
    case Period::thisMonth: {
        // The date must be read in the zone, not in UTC: at 02:00 UTC on 1 April, a zone four
        // hours behind is still on 31 March, and the period starts on 1 March.
        const QDate today = now.toTimeZone(zone).date();
        const QDateTime start = startOfDay(QDate(today.year(), today.month(), 1), zone);
        return start.isValid() ? start : now.addSecs(-30 * dayLength);
    }
    case Period::month30:
    case Period::custom:
        break;
    }
    return now.addSecs(-30 * dayLength);
}

UsageViewModel::UsageViewModel(QObject* parent)
    : UsageViewModel(QDateTime::currentDateTimeUtc(), QTimeZone::systemTimeZone(), parent) {}

// Both ends count as days of the range, so going back 13 days gives 14: noon on 20 March yields 7
// March to 20 March.
UsageViewModel::UsageViewModel(const QDateTime& now, const QTimeZone& zone, QObject* parent)
    : QObject(parent)
    , m_customFrom(now.addSecs(-13 * dayLength).toTimeZone(zone).date())
    , m_customTo(now.toTimeZone(zone).date()) {}

// Loads still in flight are bound to this model and end with it.
UsageViewModel::~UsageViewModel() = default;

// Like the other setters, this starts no load; the new value takes effect at the next call to
// load. The field is stored before the signal goes out, so a slot reads the new value.
void UsageViewModel::setPeriod(Period value) {
    assign(m_period, value, &UsageViewModel::periodChanged);
}

void UsageViewModel::setCustomFrom(QDate value) {
    assign(m_customFrom, value, &UsageViewModel::customFromChanged);
}

void UsageViewModel::setCustomTo(QDate value) {
    assign(m_customTo, value, &UsageViewModel::customToChanged);
}

void UsageViewModel::setProvider(const QString& value) {
    assign(m_provider, value, &UsageViewModel::providerChanged);
}

void UsageViewModel::setLoading(bool value) {
    assign(m_loading, value, &UsageViewModel::loadingChanged);
}

void UsageViewModel::setError(const std::optional<QString>& value) {
    assign(m_error, value, &UsageViewModel::errorChanged);
}

void UsageViewModel::setSavingBudget(bool value) {
    assign(m_savingBudget, value, &UsageViewModel::savingBudgetChanged);
}

UsageViewModel::Range UsageViewModel::requestRange(const QDateTime& now, const QTimeZone& zone) const {
    if (m_period != Period::custom) {
        // The end of a range is exclusive, so the added minute keeps a use stamped exactly now, or
        // by a clock slightly ahead, inside it.
        return {startDate(m_period, now, zone).toUTC(), now.addSecs(60).toUTC()};
    }
    // The days are put in order here and the stored fields stay as chosen. With 10 March as the
    // first day and 3 March as the last, the range runs from the start of 3 March to the start of
    // 11 March, which includes the whole of the 10th.
    const QDate lower = m_customTo < m_customFrom ? m_customTo : m_customFrom;
    const QDate upper = m_customTo < m_customFrom ? m_customFrom : m_customTo;
    const QDateTime from = startOfDay(lower, zone);
    const QDateTime to = startOfDay(upper.addDays(1), zone);
    // A day beyond the calendar's reach: the last day's start ends the range.
    return {from, to.isValid() ? to : startOfDay(upper, zone)};
}

quint64 UsageViewModel::load(APIClient& api, std::function<void()> finished) {
    // The callback keeps this number and compares it with the counter when the answer comes. With
    // loads 4 and 5 in flight, an answer to 4 finds the counter at 5 and changes nothing, but its
    // finished callback still runs.
    const quint64 ticket = ++m_generation;
    setLoading(true);
    setError(std::nullopt);
    const Range range = requestRange(QDateTime::currentDateTimeUtc(), QTimeZone::systemTimeZone());
    const std::optional<QString> provider = m_provider.isEmpty() ? std::nullopt : std::optional(m_provider);
    SettingsEndpoints::usage(
        api, range.from, range.to, provider, std::nullopt, this,
        [this, ticket, finished = std::move(finished)](Result<UsageReport, APIError> answer) {
            if (ticket == m_generation) {
                if (answer) {
                    // On this path reportChanged goes out before loading is cleared, so a slot
                    // that reads loading() here still sees true. A report equal to the one held
                    // emits nothing.
                    assign(m_report, std::optional(std::move(answer).value()),
                           &UsageViewModel::reportChanged);
                } else if (answer.error().kind != APIError::Kind::Cancelled) {
                    setError(answer.error().message);
                }
                // Cleared before finished runs, so that callback finds the report, the error and
                // the flag settled.
                setLoading(false);
            }
            if (finished) {
                finished();
            }
        });
    return ticket;
}

UsageViewModel::Limits UsageViewModel::clampedLimits(double dailyLimitUsd, double monthlyLimitUsd,
                                                     double alertAtPercent) {
    // Written so that a value that is not a number passes through unchanged (every comparison with it
    // is false): the request refuses it rather than a clamp turning it into a number.
    const double daily = dailyLimitUsd <= 0 ? 0 : dailyLimitUsd;
    const double monthly = monthlyLimitUsd <= 0 ? 0 : monthlyLimitUsd;
    // Only the alert threshold has an upper bound: 150 passes this line and becomes 100 below,
    // while a daily limit of 5000 is sent as it is.
    double alert = alertAtPercent <= 0 ? 0 : alertAtPercent;
    if (alert > 100) {
        alert = 100;
    }
    return {daily, monthly, alert};
}

void UsageViewModel::saveBudget(Services services, double dailyLimitUsd, double monthlyLimitUsd,
                                double alertAtPercent, std::function<void(bool)> done) {
    setSavingBudget(true);
    const Limits limits = clampedLimits(dailyLimitUsd, monthlyLimitUsd, alertAtPercent);
    // The callbacks can run after the screen has closed, so the model and the toasts are held
    // through pointers that turn null on destruction and are tested before use. The API client is
    // a plain pointer and relies on the caller keeping it alive.
    QPointer<UsageViewModel> self(this);
    QPointer<CatalogStore> catalog(&services.catalog);
    QPointer<ToastCenter> toasts(&services.toasts);
    APIClient* api = &services.api;
    // The common end of the save, copied into each later callback. It clears the saving flag
    // before calling done, and calls done even when the model is gone, so done must not assume
    // that the screen still exists.
    auto finish = [self, toasts, done](bool saved, const std::optional<QString>& failure) {
        if (toasts) {
            if (failure) {
                toasts->showError(Error{*failure});
            } else {
                toasts->show(u"Limites de dépenses enregistrées"_s);
            }
        }
        if (self) {
            self->setSavingBudget(false);
        }
        if (done) {
            done(saved);
        }
    };
    SettingsEndpoints::updateSpendingLimits(
        services.api, limits.daily, limits.monthly, limits.alert, &services.catalog,
        [self, catalog, api, finish](Result<void, APIError> result) {
            // A refusal stops the chain here: the settings are not refreshed, the report is not
            // reloaded, and done gets false.
            if (!result) {
                finish(false, result.error().message);
                return;
            }
            // The continuation receives no result, so from here on the save counts as successful
            // whatever the refresh gave.
            catalog->refreshSettings(catalog, [self, api, finish] {
                if (self) {
                    // The saving flag stays true until this reload has answered. A reload that
                    // fails sets the model's error, yet finish still reports success, because the
                    // limits were accepted earlier.
                    self->load(*api, [finish] { finish(true, std::nullopt); });
                } else {
                    finish(true, std::nullopt);
                }
            });
        });
}

const QLocale& usageLocale() {
    static const QLocale locale(QLocale::French, QLocale::Canada);
    return locale;
}

// The keys are the server's own names, matched exactly. QHash::value gives an empty text for a
// kind that has no row, so a caller has to handle that case.
const QHash<QString, QString>& usageKindLabels() {
    static const QHash<QString, QString> labels = {
        {u"chat"_s, u"Conversation"_s},
        {u"compare"_s, u"Arena"_s},
        {u"research"_s, u"Recherche"_s},
        {u"title"_s, u"Titres"_s},
        {u"memory"_s, u"Mémoire"_s},
        {u"embedding"_s, u"Embeddings"_s},
        {u"image"_s, u"Images"_s},
        {u"tts"_s, u"Synthèse vocale"_s},
        {u"stt"_s, u"Transcription"_s},
        {u"judge"_s, u"Juge de l'Arena"_s},
        {u"tool"_s, u"Outils"_s},
        {u"lens"_s, u"Lens"_s},
        {u"followups"_s, u"Suggestions de suite"_s},
    };
    return labels;
}

} // namespace parlane
