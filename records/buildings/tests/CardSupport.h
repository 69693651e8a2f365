#pragma once

#include <QByteArray>
#include <QString>

class QWidget;
class TSelectEdificeAttachmentForm;

namespace zqtest {
class ScopedResponder;
}

namespace bdtest {

// Adds an attachment in an open list (of a building or a project) through its card, the
// file dialog answered with `file`; a refused file is cancelled, an accepted one saved.
void AttachThroughCard(zqtest::ScopedResponder& answers, TSelectEdificeAttachmentForm& list, const QString& file);
// Shows the window and makes it the active one, waiting until the activations queued by
// windows that just closed have been handled (so that focus changes reach its inputs).
bool Activate(QWidget* window);
// A small JPEG picture.
QByteArray JpegBytes();

} // namespace bdtest
