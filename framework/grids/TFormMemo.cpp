/*
 * Builds a small window that stays on top and holds a memo editor and an image view, both filling
 * it, so only one is meant to be visible at a time. The image view reads its field only in Bind
 * and Reload; whoever moves the dataset must call Reload.
 */
#include "framework/grids/TFormMemo.h"

#include "framework/inputs/TZQDBMemo.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

TDBImageView::TDBImageView(QWidget* parent) : QLabel(parent)
{
    setScaledContents(true);
}

void TDBImageView::Bind(zq::Dataset* ds, const QString& field)
{
    ds_ = ds;
    field_ = ds ? field : QString();
    Reload();
}

void TDBImageView::Reload()
{
    // A closed dataset, an unknown field or a null value leaves this pixmap empty, and setting it
    // clears the previous picture.
    QPixmap pic;
    zq::Field* f = ds_ && ds_->Active() ? ds_->FindField(field_) : nullptr;
    if (f && !f->IsNull()) pic.loadFromData(f->AsBytes());
    setPixmap(pic);
}

TFormMemo::TFormMemo(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName("FormMemo");
    setWindowTitle(QStringLiteral("Memofield"));
    // A dialog border: the memo window is not resized.
    setFixedSize(461, 161);
    DBMemo1 = new TZQDBMemo(this);
    DBMemo1->setObjectName("DBMemo1");
    DBImage1 = new TDBImageView(this);
    DBImage1->setObjectName("DBImage1");
    DBImage1->hide();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFormMemo::resizeEvent(QResizeEvent* event)
{
    DBMemo1->setGeometry(rect());
    DBImage1->setGeometry(rect());
    QDialog::resizeEvent(event);
}
