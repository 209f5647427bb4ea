#pragma once
// The head of the usage screen: the title and its subtitle with, while a load runs, "Actualisation…"
// and the refresh button (disabled meanwhile); under them the period picker, the two day pickers while
// the period is "Personnalisé", and the provider picker. The pickers show the model's values and write
// the user's choices back to it; they are wired only after they show the first values, so building
// the head changes nothing.
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;

namespace parlane {

class IconButton;
class SegmentedControl;
class UsageViewModel;

class UsageHead : public QWidget {
    Q_OBJECT

public:
    explicit UsageHead(UsageViewModel& model, QWidget* parent = nullptr);

    SegmentedControl* periodPicker() const { return m_period; }
    QDateEdit* fromPicker() const { return m_from; }
    QDateEdit* toPicker() const { return m_to; }
    QComboBox* providerPicker() const { return m_provider; }
    IconButton* refreshButton() const { return m_refresh; }
    QLabel* loadingLabel() const { return m_loading; }

signals:
    void refreshRequested();

private:
    QLayout* buildTitleRow();
    QLayout* buildFilterRow();
    void connectPickers();
    void showPeriod();
    void showDays();
    void showProvider();
    void showLoading();

    UsageViewModel& m_model;
    SegmentedControl* m_period = nullptr;
    QWidget* m_days = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QComboBox* m_provider = nullptr;
    IconButton* m_refresh = nullptr;
    QLabel* m_loading = nullptr;
    bool m_showing = false; // the pickers are being set from the model
};

} // namespace parlane
