#pragma once

#include <QByteArray>
#include <QString>

class QWidget;
class TSelectEdificeAttachmentForm;

namespace zqtest {
class ScopedResponder;
}

namespace bdtest {

// Shows the window and makes it the active one, waiting until the activations queued by
// windows that just closed have been handled (so that focus changes reach its inputs).
bool Activate(QWidget* window);
// A small JPEG picture.
QByteArray JpegBytes();

} // namespace bdtest
