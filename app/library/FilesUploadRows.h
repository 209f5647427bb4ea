#pragma once
// The files screen's upload progress list: one row per queued file, in queue order (spinner, name cut
// in the middle, progress bar, "42 %"), each one accessibility element "Envoi de <nom>, 42 %". Hidden
// while the queue is empty. Main thread only.
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace parlane {

class FilesUploadQueue;

class FilesUploadRows : public QWidget {
    Q_OBJECT

public:
    FilesUploadRows(std::shared_ptr<FilesUploadQueue> queue, QWidget* parent = nullptr);

    // The rows shown, for tests.
    QList<QWidget*> rows() const;

private:
    void rebuild();

    std::shared_ptr<FilesUploadQueue> m_queue;
    QVBoxLayout* m_column;
};

} // namespace parlane
