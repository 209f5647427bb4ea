#pragma once
// UsageViewModel: the state of one usage screen: the chosen period (a preset or a pair of days), the
// provider filter, the last report accepted, and the flags of a load, of its failure and of a save of
// the spending limits. Main thread only; each screen owns one, and a new screen starts from a new one.
//
// Observation: every field but `generation` has its own change signal, emitted only when the value
// really changes (the report by the report's equality).
//
// Loading: `load` takes a new ticket each time and never cancels an earlier load; only the latest
// started applies its report or its error and ends `loading`, whatever the order of the answers. A
// failed load keeps the report shown; a cancelled one sets no error. Destroying the model aborts its
// loads.
//
// Saving the limits: `saveBudget` clamps the three values (a limit of 0 or less is "no limit", 0; the
// alert threshold 0 to 100), sends them, and on success refreshes the catalogue store's settings,
// reloads the report and then toasts; a refusal is an error toast. The request is bound to the
// catalogue store, not to this model, so closing the screen does not stop a save that has been sent:
// its outcome is still toasted, the reload left out when the model is gone (a model destroyed during
// that reload ends the save silently, the limits being saved already).
#include "models/UsageReport.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <functional>
#include <optional>

namespace parlane {

class APIClient;
class CatalogStore;
class ToastCenter;

class UsageViewModel final : public QObject {
    Q_OBJECT

public:
    // In the order of the period picker.
    enum class Period { week, month30, quarter, thisMonth, custom };

    // What a load asks for: from `from` (inclusive) to `to` (exclusive).
    struct Range {
        QDateTime from;
        QDateTime to;
        bool operator==(const Range&) const = default;
    };

    // The services a save of the limits works with; each must outlive the save.
    struct Services {
        APIClient& api;
        CatalogStore& catalog;
        ToastCenter& toasts;
    };

    // ---- periods ----
    static const QList<Period>& allPeriods();
    // "week", "month30", "quarter", "thisMonth", "custom".
    static QString rawValue(Period period);
    // The period whose raw value is exactly `text` (case-sensitive); absent otherwise.
    static std::optional<Period> periodFromRawValue(QStringView text);
    // "7 jours", "30 jours", "90 jours", "Ce mois", "Personnalisé".
    static QString label(Period period);
    // The start of a preset: now less 7, 30 or 90 days of 86,400 s, or the first midnight of the
    // month of now in `zone`; `custom` answers the 30 days (the request range never asks it).
    static QDateTime startDate(Period period, const QDateTime& now, const QTimeZone& zone);

    // Period `month30`, all providers, the custom days from thirteen days before today to today (in
    // the system's zone), no report, nothing running.
    explicit UsageViewModel(QObject* parent = nullptr);
    // The same with the custom days taken around `now` in `zone`.
    UsageViewModel(const QDateTime& now, const QTimeZone& zone, QObject* parent = nullptr);
    ~UsageViewModel() override;

    // ---- what to ask for ----
    Period period() const { return m_period; }
    void setPeriod(Period value);
    // The first and last days of the custom period, in either order.
    QDate customFrom() const { return m_customFrom; }
    void setCustomFrom(QDate value);
    QDate customTo() const { return m_customTo; }
    void setCustomTo(QDate value);
    // A provider id of Provider::known(), or the empty text for all providers.
    QString provider() const { return m_provider; }
    void setProvider(const QString& value);

    // The range a load made at `now` asks for. A preset ends a minute after now; the custom days run
    // from the first midnight of the earlier day to the first midnight after the later one, in `zone`
    // (so a day of a daylight-saving change lasts 23 or 25 hours, and a day without a midnight starts
    // at its first instant). Pure.
    Range requestRange(const QDateTime& now, const QTimeZone& zone) const;

    // ---- loading ----
    // Starts a load of the current period and provider (at the present instant, in the system's zone)
    // and returns its ticket. `finished` runs when this load's answer or failure has come, applied
    // or not. `api` must outlive the model.
    quint64 load(APIClient& api, std::function<void()> finished = {});
    const std::optional<UsageReport>& report() const { return m_report; }
    bool loading() const { return m_loading; }
    // The message of the last failed load; cleared when a load starts.
    const std::optional<QString>& error() const { return m_error; }
    // The number of loads started: the ticket of the latest.
    quint64 generation() const { return m_generation; }

    // ---- the spending limits ----
    // Saves the limits (see above); `done` gets true when the server accepted them, after the reload.
    void saveBudget(Services services, double dailyLimitUsd, double monthlyLimitUsd, double alertAtPercent,
                    std::function<void(bool)> done = {});
    bool savingBudget() const { return m_savingBudget; }

    // The clamped values a save sends: limits below 0 become 0, the alert threshold 0 to 100. Values
    // that are not numbers stay as they are, for the request to refuse.
    struct Limits {
        double daily;
        double monthly;
        double alert;
        bool operator==(const Limits&) const = default;
    };
    static Limits clampedLimits(double dailyLimitUsd, double monthlyLimitUsd, double alertAtPercent);

signals:
    void periodChanged();
    void customFromChanged();
    void customToChanged();
    void providerChanged();
    void reportChanged();
    void loadingChanged();
    void errorChanged();
    void savingBudgetChanged();

private:
    template <typename T> void assign(T& field, const T& value, void (UsageViewModel::*signal)()) {
        if (!(field == value)) {
            field = value;
            emit(this->*signal)();
        }
    }
    void setLoading(bool value);
    void setError(const std::optional<QString>& value);
    void setSavingBudget(bool value);

    Period m_period = Period::month30;
    QDate m_customFrom;
    QDate m_customTo;
    QString m_provider;
    std::optional<UsageReport> m_report;
    bool m_loading = false;
    std::optional<QString> m_error;
    bool m_savingBudget = false;
    quint64 m_generation = 0;
};

// The locale of the report's counts and dates: fr_CA.
const QLocale& usageLocale();
// The French label of each kind of use the server names ("chat" → "Conversation"…), thirteen rows.
const QHash<QString, QString>& usageKindLabels();

} // namespace parlane
