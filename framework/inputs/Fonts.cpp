#include "framework/inputs/Fonts.h"

#include <QStringList>

namespace {

const QString SongTi = QStringLiteral("宋体");
const QString MingLiU = QStringLiteral("新細明體");

void installSubstitutes()
{
    static const bool done = [] {
        QFont::insertSubstitutions(SongTi, {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
        QFont::insertSubstitutions(MingLiU, {QStringLiteral("Noto Serif CJK TC"), QStringLiteral("Noto Sans CJK TC")});
        return true;
    }();
    (void)done;
}

} // namespace

QFont LanguageFont(const QString& language)
{
    installSubstitutes();
    return language == QLatin1String("GB") ? QFont(SongTi, 9) : QFont(MingLiU, 10);
}

QFont BaseWindowFont()
{
    return LanguageFont(QStringLiteral("GB"));
}
