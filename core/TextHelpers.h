#pragma once

#include <QByteArray>
#include <QString>

class QComboBox;
class QListWidget;

namespace zq {
class Dataset;
}

// The n-th field after a separator: the text after the n-th occurrence of `separator`,
// up to the next one. With n = -1 the text after the last separator (the whole text
// without one); any other n past the last separator gives empty text.
QString GetToken(const QString& text, const QString& separator, int n);

// The folder part of a path with its trailing separator ("\" or "/"): "C:\a\b.txt" gives
// "C:\a\". A path without a separator, or ending in one, gives empty text.
QString GetPathFolder(const QString& path);

// True when the path exists and is a folder.
bool IsFolder(const QString& path);

// The system's temporary folder, ending with "/".
QString GetTempFolder();

// True when byte n (counted from 1) of a CP936 text is the first byte of a double-byte
// character: the count of bytes of 0xA0 or above among the first n is odd.
bool IsLeadByteAt(const QByteArray& text, int n);

// The text with "\r\n" inserted so that no line is wider than `width` in CP936 bytes (an
// ASCII character 1, any other 2) and no double-byte character is split; lines of
// single-byte text hold width - 1 characters, as the printed forms are laid out for. A
// width of 1 or less leaves the text as it is.
QString WrapText(const QString& text, int width);

// The text left-padded with zeros, or cut from the left, to exactly `width` characters:
// 7 with width 3 gives "007", 5678 gives "678". A width of 0 or less gives empty text.
QString PadZeros(const QString& text, int width);

inline int IntMax(int a, int b) { return a > b ? a : b; }
inline int IntMin(int a, int b) { return a < b ? a : b; }

// Replaces the items with the column's text of every row, in order; the dataset is left
// after its last row.
void FillItemsFromColumn(QComboBox& box, zq::Dataset& dataset, const QString& column);
void FillItemsFromColumn(QListWidget& list, zq::Dataset& dataset, const QString& column);
