#pragma once

#include <QApplication>

// The program's application object. Every event the loop delivers runs through one guard:
// the silent abort is swallowed, any other exception goes to the application exception
// handler, and none crosses Qt's event loop.
class TZQApplication : public QApplication {
    Q_OBJECT
public:
    TZQApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
