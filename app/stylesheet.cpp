// Loading the application-wide style sheet.
#include "stylesheet.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>

void loadStyleSheet(const QString &path)
{
    QFile file(path);
    file.open(QFile::ReadOnly);
    QByteArray bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    qApp->setStyleSheet(QString::fromUtf8(bytes));
    file.close();
}
