#pragma once

class QString;
class QWidget;

// Room for a window's caption in its title bar. A window manager draws the title bar's icon
// and its minimise, maximise and close buttons whatever a dialog asks for (openbox keeps all
// of them), and cuts a caption that does not fit between them short with an ellipsis: a
// small dialog or message box is made wide enough to show its caption whole beside them.

// The least client width at which the title bar shows `caption` whole beside its icon and
// three buttons.
int CaptionClientWidth(const QString& caption);

// Widens a window narrower than its caption needs: its minimum width, its fixed width where
// the width is fixed. A window wide enough, a frameless one or a child widget is left as it is.
void MakeRoomForCaption(QWidget& window);
