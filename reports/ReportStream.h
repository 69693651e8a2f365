#pragma once

#include <QString>

#include <stdexcept>

class QIODevice;
class TReportTemplate;

namespace zq::reports {

// The template stream: header, lines with their cells, trailer; little endian, no
// padding, texts in CP936. Every writer writes the version mark 0xAA57; readers also
// take 0xAA55 (no formats, no pictures) and 0xAA56 (no pictures).
inline constexpr quint16 kMagicV1 = 0xAA55;
inline constexpr quint16 kMagicV2 = 0xAA56;
inline constexpr quint16 kMagicV3 = 0xAA57;

// A stream that is not a template, or a damaged one. what() is the user's text,
// "格式不正确"; detail() says what was wrong, for the log and the tests.
class ETemplateFormatError : public std::runtime_error {
public:
    explicit ETemplateFormatError(const QString& detail);
    const QString& detail() const { return detail_; }

private:
    QString detail_;
};

// A template file that cannot be opened or written.
class EFOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EFCreateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ReadResult { Read, WrongMagic };

// Reads a template from `start` into `into`, which must hold no lines. WrongMagic when the
// first two bytes are no version mark (nothing read). Any other defect throws
// ETemplateFormatError and leaves `into` in no state worth keeping: read into a fresh
// template and take it over only on success. Counts and lengths are checked against
// the bytes left, texts and formats against 3000 bytes, every reference against the
// lines and cells read, and the merged areas against the model's rules (two-way links,
// no cell covering itself, no owner covered, covered cells below their owner). On
// success the heights, tops, left edges and rectangles are worked out afresh from the
// widths, borders, fonts and texts, and the device stands after the trailer. The stored
// zoom is left in `into.Zoom`.
ReadResult ReadTemplate(QIODevice& in, qint64 start, TReportTemplate& into);

// Writes `from` at `start` with the version mark 0xAA57 and the zoom 100. Throws
// EFCreateError when the device takes fewer bytes than written.
void WriteTemplate(QIODevice& out, qint64 start, const TReportTemplate& from);

// The extent of the Windows BMP file image at the start of `data`, from its headers; -1
// when the headers are no BMP or the image reaches past `available` bytes.
qint64 BmpExtent(const char* data, qint64 available);

} // namespace zq::reports
