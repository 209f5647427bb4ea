#pragma once
// ModelDetailView: the page of one catalogue model, shown in the models screen's detail sheet. It shows
// at once what the catalogue store holds for the model, then the live detail the server computes
// (accepted parameters, measured usage, endpoints, outside benchmarks, twins). Opening a twin shows that
// model in the same page; a back button returns to the previous one.
//
// The live load is one call per shown id, aborted when the id changes; "Réessayer" shares it. The
// loading flag and the load error belong to the id they were set for, so neither leaks to a model
// reached by going back. Without an explorer the page fetches the category rules itself, once.
//
// Main thread only. The page rebuilds its body from its state on every change (catalogue, explorer,
// live detail), keeping the scroll position.
#include "api/APIError.h"
#include "api/Call.h"
#include "models/ModelDetail.h"

#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace parlane {

class AppEnvironment;
class EmptyStateView;
class ExplorerModel;
class WindowModel;

class ModelDetailView : public QWidget {
    Q_OBJECT

public:
    enum class BodyState { loadingModel, notFound, page };

    static constexpr int minimumWidth = 760;
    static constexpr int minimumHeight = 520;
    static constexpr int idealWidth = 800;
    static constexpr int idealHeight = 740;

    ModelDetailView(WindowModel& window, ExplorerModel* explorer, AppEnvironment& environment,
                    std::function<void()> close, const QString& modelId, QWidget* parent = nullptr);
    ~ModelDetailView() override;

    const QStringList& history() const { return m_history; }
    QString currentId() const { return m_history.isEmpty() ? QString() : m_history.last(); }
    const std::optional<ModelDetail>& detail() const { return m_detail; }
    // The detail when it belongs to the shown id.
    const ModelDetail* currentDetail() const;
    // The server's copy of the model when at hand, else the catalogue's entry.
    std::optional<AIModel> shownModel() const;
    // The catalogue's entry, else the shown model.
    std::optional<AIModel> liveModel() const;
    // The live load for the shown id is running.
    bool loading() const;
    // The message of the failed live load of the shown id.
    std::optional<QString> loadError() const;
    const QMap<QString, QString>& rules() const { return m_rules; }
    BodyState bodyState() const;

    // Fetches the live detail of the shown id unless it is at hand or already being fetched.
    void load();
    void retry() { load(); }
    // Shows a twin (appends its id) / the previous model (needs two ids or more).
    void openTwin(const QString& id);
    void goBack();

    // The parts, for tests.
    QPushButton* backButton() const { return m_back; }
    QPushButton* closeButton() const { return m_closeButton; }
    QWidget* pageContent() const { return m_content; }
    EmptyStateView* notFoundView() const { return m_notFound; }
    // The object names of the page's sections, in order.
    QStringList sectionNames() const;

protected:
    void paintEvent(QPaintEvent* event) override;

signals:
    // Any change of what the page shows.
    void changed();

private:
    QWidget* buildTopBar();
    void updateTopBar();
    void idChanged();
    void finishLoad(const QString& id, Result<ModelDetail, APIError> result);
    void loadRulesIfNeeded();
    void rebuild();
    void rebuildPage(const AIModel& shown);
    void appendCatalogueSections(const AIModel& shown, QWidget* content);
    void appendLiveSections(const AIModel& shown, QWidget* content);

    WindowModel& m_window;
    QPointer<ExplorerModel> m_explorer;
    bool m_hasExplorer;
    AppEnvironment& m_environment;
    std::function<void()> m_close;

    QStringList m_history;
    std::optional<ModelDetail> m_detail;
    std::optional<QString> m_loadingFor;
    std::optional<std::pair<QString, QString>> m_error; // id, message
    QMap<QString, QString> m_rules;
    Call m_call;
    Call m_rulesCall;

    QPushButton* m_back = nullptr;
    QPushButton* m_closeButton = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_loadingPage = nullptr;
    QWidget* m_notFoundPage = nullptr;
    EmptyStateView* m_notFound = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
};

} // namespace parlane
