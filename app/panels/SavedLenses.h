#pragma once
// The lenses stored for the examined answer, titled "Enregistrées pour cette réponse (N)". One row
// each, in the model's order: a reopen button (the kind on one line, in `accent` when the row is
// selected; below it the model, the age and the cost, with tabular digits) and a trash button. A row
// is selected when it is the model's selected lens and no run is shown; its background is then
// `accentSoft`. Reopening is disabled while a lens runs; deleting stays offered and only asks for a
// confirmation (the panel's).
#include "models/StoredLens.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>

namespace parlane {

class CatalogStore;
class IconButton;
class LensModel;
class PanelSection;

class SavedLensButton : public QAbstractButton {
    Q_OBJECT

public:
    SavedLensButton(const QString& title, const QString& detail, QWidget* parent = nullptr);
    QString title() const { return m_title; }
    QString detail() const { return m_detail; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QString m_detail;
    bool m_selected = false;
};

class SavedLensRow : public QWidget {
    Q_OBJECT

public:
    SavedLensRow(const StoredLens& lens, const QString& title, const QString& detail,
                 QWidget* parent = nullptr);
    const StoredLens& lens() const { return m_lens; }
    SavedLensButton* reopenButton() const { return m_reopen; }
    IconButton* deleteButton() const { return m_delete; }
    void setSelected(bool selected);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StoredLens m_lens;
    SavedLensButton* m_reopen;
    IconButton* m_delete;
    bool m_selected = false;
};

class SavedLenses : public QWidget {
    Q_OBJECT

public:
    // `askDelete` is told which lens the owner wants to delete.
    SavedLenses(LensModel& model, const CatalogStore& catalog,
                std::function<void(const StoredLens&)> askDelete, std::function<QDateTime()> now,
                QWidget* parent = nullptr);

    PanelSection* section() const { return m_section; }
    QList<SavedLensRow*> rows() const { return m_rows; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void refreshSelection();

    LensModel& m_model;
    const CatalogStore& m_catalog;
    std::function<void(const StoredLens&)> m_askDelete;
    std::function<QDateTime()> m_now;
    PanelSection* m_section = nullptr;
    QList<SavedLensRow*> m_rows;
    QWidget* m_standIn = nullptr;
    QWidget* m_rowsHost = nullptr;
};

} // namespace parlane
