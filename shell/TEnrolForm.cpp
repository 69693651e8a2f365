#include "shell/TEnrolForm.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TEnrolForm::TEnrolForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("EnrolForm"));
    setWindowTitle(QStringLiteral("注册窗口"));
    setFixedSize(487, 248);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("数据库中还没有系统管理员。\n首次运行的注册功能尚未完成，暂时不能进入系统。"), this);
    text->setObjectName(QStringLiteral("NoticeLabel"));
    text->setAlignment(Qt::AlignCenter);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("ButtonClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(text);
    layout->addWidget(close, 0, Qt::AlignCenter);
}
