#include "tests/support/PdfText.h"

#include <QProcess>
#include <QRegularExpression>

namespace zqtest {

QString PdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()));
    // The radical of 户 would normalise to its traditional form 戶: read it as 户 first.
    QString text = QString::fromUtf8(p.readAllStandardOutput())
                       .replace(QChar(0x2F3E), QStringLiteral("户"))
                       .normalized(QString::NormalizationForm_KC);
    text.replace(QChar(0x2EDA), QStringLiteral("页"));
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

} // namespace zqtest
