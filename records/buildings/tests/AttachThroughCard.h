#pragma once

#include <QByteArray>
#include <QString>

class TSelectEdificeAttachmentForm;

namespace zqtest {
class ScopedResponder;
}

namespace bdtest {

// Adds an attachment in an open list (of a building or a project) through its card, the
// file dialog answered with `file`; a refused file is cancelled, an accepted one saved.
void AttachThroughCard(zqtest::ScopedResponder& answers, TSelectEdificeAttachmentForm& list, const QString& file);
// A small JPEG picture.
QByteArray JpegBytes();

} // namespace bdtest
