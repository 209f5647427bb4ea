#pragma once
// A project's files, one row each: the kind's symbol, the name cut in the middle, the size, and the
// indexing state as a pill. Rows have no action.
#include "library/ProjectContentRows.h"
#include "models/Attachment.h"

namespace parlane {

class ProjectFileList : public ProjectContentRows {
    Q_OBJECT

public:
    explicit ProjectFileList(QWidget* parent = nullptr);

    void setFiles(const QList<Attachment>& files);
    const QList<Attachment>& files() const { return m_files; }
    int count() const override { return int(m_files.size()); }

protected:
    void paintRow(QPainter& painter, const QRect& rect, int row, bool hovered) const override;
    bool event(QEvent* event) override;

private:
    QList<Attachment> m_files;
};

} // namespace parlane
