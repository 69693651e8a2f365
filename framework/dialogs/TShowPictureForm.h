#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>

class QLabel;

// The picture viewer: the picture fitted into the window, dragged with the mouse. The
// opener sizes the window (ShowPictureFile: over the whole screen).
class TShowPictureForm : public QDialog {
    Q_OBJECT
public:
    explicit TShowPictureForm(QWidget* parent = nullptr);

    QWidget* Panel2;
    QLabel* Image1;
    QLabel* Label1; // over the whole panel, takes the mouse

    // Loads a bitmap (".BMP") or a JPEG picture (".JPG", ".JPEG"), the type chosen by the
    // extension of `nameForType`; the file must hold that type. Any other extension loads
    // nothing. False after a load error, shown as "图形文件装载过程发生错误".
    bool LoadPicture(const QString& fileName, const QString& nameForType);
    bool HasPicture() const;

    // The picture's place in a panel of pw × (ph + 30) with 30 pixels kept free below.
    static QRect FitPicture(int panelWidth, int panelHeight, int imageWidth, int imageHeight);
    void FitIntoPanel();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool dragging_ = false;
    QPoint dragStart_;
    QPoint imageStart_;
    QSize natural_;
};
