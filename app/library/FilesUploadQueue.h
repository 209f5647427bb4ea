#pragma once
// FilesUploadQueue: the files being sent from a files screen, in the order they were added, each with
// the fraction of its bytes sent. Shared (std::shared_ptr) by the screen and by every upload run
// started from it: a run outlives a screen that goes away, and a new screen starts with a new queue.
// Main thread only.
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

namespace parlane {

class FilesUploadQueue : public QObject {
    Q_OBJECT

public:
    struct Item {
        QUuid id;
        QString name;          // the file's own name, as shown
        double progress = 0.0; // 0 to 1

        bool operator==(const Item&) const = default;
    };

    const QList<Item>& items() const { return m_items; }
    bool isEmpty() const { return m_items.isEmpty(); }

    // Appends an item at 0 % and returns its id.
    QUuid add(const QString& name);
    // Gives the item its progress clamped to 0–1; an unknown id changes nothing and announces nothing.
    void setProgress(const QUuid& id, double value);
    // Removes every item with that id.
    void remove(const QUuid& id);

signals:
    void changed();

private:
    QList<Item> m_items;
};

} // namespace parlane
