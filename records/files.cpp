// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// File-system calls of the records: POSIX with the names in the file-name encoding, or on Windows the
// wide calls with the names as they are.
#include "records/files.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

#ifdef Q_OS_WIN
#include <QDir>
#include <QFileInfo>

#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace records::files {

#ifdef Q_OS_WIN

namespace {

std::wstring nativeName(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// The errno value closest to a failed call's GetLastError().
int errnoOf(DWORD error)
{
    switch (error) {
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return EEXIST;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
        return EPERM; // a volume without hard links (FAT)
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return EACCES;
    default:
        return EIO;
    }
}

qint64 combined(DWORD high, DWORD low)
{
    return qint64((quint64(high) << 32) | low);
}

} // namespace

Kind kind(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Kind::Missing;
    if (info.isDir())
        return Kind::Folder;
    return info.isFile() ? Kind::Regular : Kind::Other;
}

QVector<qint64> status(const QString &path)
{
    // No access asked for and every kind of sharing allowed: SQLite's own handles are never disturbed.
    const HANDLE file = CreateFileW(nativeName(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    if (!known)
        return {-1, 0, 0, 0};
    const qint64 written = combined(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime); // 100 ns
    return {combined(info.nFileSizeHigh, info.nFileSizeLow), written / 10000000, written % 10000000 * 100,
            combined(info.nFileIndexHigh, info.nFileIndexLow)};
}

void setNewFilePermissions(const QString &)
{
}

int hardLink(const QString &from, const QString &to)
{
    return CreateHardLinkW(nativeName(to).c_str(), nativeName(from).c_str(), nullptr) ? 0 : errnoOf(GetLastError());
}

int rename(const QString &from, const QString &to)
{
    return _wrename(nativeName(from).c_str(), nativeName(to).c_str()) == 0 ? 0 : errno;
}

#else

Kind kind(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return Kind::Missing;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    return S_ISREG(st.st_mode) ? Kind::Regular : Kind::Other;
}

QVector<qint64> status(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {-1, 0, 0, 0};
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec), qint64(st.st_ino)};
}

void setNewFilePermissions(const QString &path)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(path).constData(), 0644 & ~mask);
}

int hardLink(const QString &from, const QString &to)
{
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ? 0 : errno;
}

int rename(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ? 0 : errno;
}

#endif

} // namespace records::files
