#include "records/buildings/tests/CardSupport.h"

#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/windows/tests/FormSupport.h"
#include "recordcard/TEditAttachmentForm.h"
#include "records/buildings/TSelectEdiFiceFileForm.h"
#include "tests/support/Responders.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace bdtest {

bool Activate(QWidget* window)
{
    if (formtest::ShowActive(window) && window->isActiveWindow()) return true;
    // Windows that just closed may have queued activations of their own: they go first,
    // then the window system is asked again.
    for (int i = 0; i < 10 && !window->isActiveWindow(); ++i) {
        QApplication::processEvents();
        if (QWindow* handle = window->windowHandle())
            handle->requestActivate();
        else
            window->activateWindow();
        QTest::qWait(10);
    }
    return window->isActiveWindow();
}

QByteArray JpegBytes()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

} // namespace bdtest
