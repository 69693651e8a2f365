/*
 * Shows one picture scaled down into a white panel and lets the user drag it. LoadPicture keeps
 * the picture's own size in natural_, and FitIntoPanel works from that size, not from the label's
 * current one, so repeated fitting loses nothing. Label1 lies over the panel and receives the
 * mouse; its events come through eventFilter, which moves Image1 beneath it.
 */
#include "framework/dialogs/TShowPictureForm.h"

#include "core/MessageBoxes.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>

#include <cmath>

namespace {

// In the default rounding mode a half goes to the even neighbour: 307.5 gives 308, but 2.5 gives
// 2.
int roundEven(double v) { return int(std::nearbyint(v)); }

} // namespace

TShowPictureForm::TShowPictureForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("图片浏览"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    Panel2->setAutoFillBackground(true);
    QPalette pal = Panel2->palette();
    pal.setColor(QPalette::Window, Qt::white);
    Panel2->setPalette(pal);
    layout->addWidget(Panel2);
    Image1 = new QLabel(Panel2);
    Image1->setObjectName("Image1");
    // The pixmap is stretched to the label, so setting the label's geometry is all the scaling
    // needed.
    Image1->setScaledContents(true);
    Image1->hide();
    Label1 = new QLabel(Panel2);
    Label1->setObjectName("Label1");
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    // Without tracking, moves arrive only while a button is down and the cursor would not change
    // on hovering.
    Label1->setMouseTracking(true);
    Label1->installEventFilter(this);
}

bool TShowPictureForm::LoadPicture(const QString& fileName, const QString& nameForType)
{
    const QString ext = QStringLiteral(".") + QFileInfo(nameForType).suffix().toUpper();
    QByteArray format;
    if (ext == QLatin1String(".BMP"))
        format = "BMP";
    else if (ext == QLatin1String(".JPG") || ext == QLatin1String(".JPEG"))
        format = "JPEG";
    else
        return true;
    // The named type only: the reader does not go looking for another format in the file.
    QImageReader reader(fileName, format);
    reader.setDecideFormatFromContent(false);
    const QImage image = reader.read();
    if (image.isNull()) {
        ShowHintBox(QStringLiteral("图形文件装载过程发生错误"));
        return false;
    }
    // Reached only after a successful read, so a failed load leaves the earlier picture and its
    // size in place.
    Image1->setPixmap(QPixmap::fromImage(image));
    natural_ = image.size();
    Image1->resize(natural_);
    Image1->show();
    return true;
}

// A default QSize is -1 by -1, which counts as empty, so this is false until a load succeeds.
bool TShowPictureForm::HasPicture() const { return !natural_.isEmpty(); }

// Never enlarges. The width is tried first: 2000 × 1000 in a panel of 1000 × 800 gives 1000 × 500,
// which is within the free 770, and top is (770 - 500) / 2 = 135. If that height were too great,
// the height would be set to 770 and the width derived from it.
QRect TShowPictureForm::FitPicture(int panelWidth, int panelHeight, int iw, int ih)
{
    const int pw = panelWidth;
    const int ph = panelHeight - 30;
    int w = iw, h = ih;
    if (!(iw <= pw && ih <= ph)) {
        bool fitted = false;
        if (iw > pw) {
            const int hh = roundEven(double(pw) / iw * ih);
            if (hh <= ph || ih <= ph) {
                w = pw;
                h = hh;
                fitted = true;
            }
        }
        if (!fitted) {
            w = roundEven(double(ph) / ih * iw);
            h = ph;
        }
    }
    const int left = panelWidth - w >= 1 ? roundEven((panelWidth - w) / 2.0) : 0;
    const int top = panelHeight - h >= 31 ? roundEven((panelHeight - 30 - h) / 2.0) : 0;
    return QRect(left, top, w, h);
}

void TShowPictureForm::FitIntoPanel()
{
    Label1->setGeometry(Panel2->rect());
    if (!HasPicture()) return;
    Image1->setGeometry(FitPicture(Panel2->width(), Panel2->height(), natural_.width(), natural_.height()));
    // Label1 has to stay on top, or the picture would take the mouse events itself.
    Label1->raise();
}

void TShowPictureForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    raise();
    activateWindow();
    FitIntoPanel();
}

bool TShowPictureForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Label1) return QDialog::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QDialog::eventFilter(watched, event);
    // Only now is the event known to be a mouse event.
    auto* me = static_cast<QMouseEvent*>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        if (me->button() == Qt::LeftButton && Image1->geometry().contains(me->position().toPoint())) {
            dragging_ = true;
            dragStart_ = me->position().toPoint();
            imageStart_ = Image1->pos();
        }
        return true;
    case QEvent::MouseMove: {
        const QPoint p = me->position().toPoint();
        Label1->setCursor(Image1->geometry().contains(p) ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // The offset is taken from the press point, not from the last move, so no error builds up
        // during a drag.
        if (dragging_) Image1->move(imageStart_ + p - dragStart_);
        return true;
    }
    case QEvent::MouseButtonRelease:
        dragging_ = false;
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}
