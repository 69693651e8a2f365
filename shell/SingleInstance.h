#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

// One running copy per installation: a lock file plus a local socket, both named after
// the application title and the engine configuration the program runs on. The first copy
// holds the lock and listens; a later copy finds the lock held, may ask the first over the
// socket to come forward, and gives up. Nothing here touches the database or its files.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& title, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this copy is now the running one (the lock is held until destruction);
    // false when another copy runs.
    bool Acquire();
    // Asks the running copy to come forward (waits at most a second for it to answer).
    void AskRunningCopy();
    bool Held() const { return held_; }

    // The key the lock and the socket are named by.
    const QString& Key() const { return key_; }

signals:
    // A later copy asked this one to come forward.
    void RaiseRequested();

private:
    QString key_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    bool held_ = false;
};
