// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Standing in for the Windows font names with installed CJK families.
#include "gui/fonts.h"

#include <QFont>
#include <QFontDatabase>

namespace {

// The names the forms and the start-up window ask for.
const char *const kWindowsFamilies[] = {"SimSun", "微软雅黑", "Microsoft YaHei"};

// True where the font a form names is installed under that name or, for 微软雅黑, under its English
// name: on Windows it is then used as it is. Elsewhere the names are always mapped, so that a Windows
// font copied onto a Linux machine changes nothing.
bool keepsOwnFont(const QStringList &installed, const QString &family)
{
#ifdef Q_OS_WIN
    const QString english = family == QString::fromUtf8("微软雅黑") ? QStringLiteral("Microsoft YaHei") : family;
    return installed.contains(family, Qt::CaseInsensitive) || installed.contains(english, Qt::CaseInsensitive);
#else
    Q_UNUSED(installed)
    Q_UNUSED(family)
    return false;
#endif
}

} // namespace

QStringList cjkFamilies(language::Language language)
{
    QStringList families;
    if (language == language::Language::Traditional) {
        families << QStringLiteral("Noto Sans CJK TC") << QStringLiteral("Noto Sans CJK HK")
                 << QStringLiteral("Noto Serif CJK TC") << QStringLiteral("Noto Serif CJK HK")
                 << QStringLiteral("AR PL UMing TW") << QStringLiteral("AR PL UMing HK");
    }
    return families << QStringLiteral("WenQuanYi Micro Hei") << QStringLiteral("Noto Sans CJK SC")
                    << QStringLiteral("Noto Serif CJK SC") << QStringLiteral("AR PL UMing CN");
}

void mapWindowsFontFamilies()
{
    // Only installed families: a substitute Qt cannot find would hand the choice back to fontconfig.
    const QStringList installed = QFontDatabase().families();
    QStringList present;
    for (const QString &family : cjkFamilies(language::current())) {
        if (installed.contains(family, Qt::CaseInsensitive))
            present << family;
    }
    if (present.isEmpty())
        return; // no CJK font at all: Chinese shows as boxes whatever is asked for
    for (const char *name : kWindowsFamilies) {
        const QString family = QString::fromUtf8(name);
        if (keepsOwnFont(installed, family))
            continue;
        QFont::removeSubstitutions(family);
        QFont::insertSubstitutions(family, present);
    }
}
