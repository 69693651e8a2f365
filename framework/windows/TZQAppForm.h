#pragma once

#include "framework/windows/TZQBaseForm.h"

#include <QToolButton>

class QVBoxLayout;

// A base window with the tool bar of the standard commands and their function keys
// F5 to F12. Derived windows put their controls below the tool bar (Body()).
class TZQAppForm : public TZQBaseForm {
    Q_OBJECT
public:
    explicit TZQAppForm(QWidget* parent = nullptr);

    QWidget* CoolBar1;
    QWidget* ToolBar1;
    QToolButton* button_add;
    QToolButton* button_edit;
    QToolButton* button_delete;
    QToolButton* button_save;
    QToolButton* button_cancel;
    QToolButton* button_find;
    QToolButton* button_print;
    QToolButton* button_close;
    QToolButton* button_check;
    QToolButton* button_First;
    QToolButton* button_Prior;
    QToolButton* button_next;
    QToolButton* button_Last;
    QToolButton* Button_Other;

    // The layout under the tool bar.
    QVBoxLayout* Body() const { return body_; }

    virtual void button_saveClick(QObject* Sender);
    virtual void button_closeClick(QObject* Sender);

protected:
    bool FormKeyDown(QKeyEvent* event) override;
    void FormShow() override;
    void FormClose() override;

private:
    QVBoxLayout* body_;
};
