// SPDX-License-Identifier: MIT
#pragma once

#include "ShellLauncher.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// A temporary folder for source and log files, apart from the program's settings folder.
class SourceFolder {
public:
    // The folder's path with its trailing "/", as the launcher receives it.
    QString Path() const { return dir_.path() + u'/'; }

    // Creates the file (and its folders) at the relative path; returns its full path.
    QString Make(const QString& relative, const QByteArray& bytes = {}) const {
        QString path = dir_.filePath(relative);
        QDir().mkpath(path.left(path.lastIndexOf(u'/')));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write %s", qPrintable(path));
        }
        return path;
    }

private:
    QTemporaryDir dir_;
};

// One launch as a list that compares with a readable difference: the target, each argument, then
// the working folder.
inline QStringList Launch(const ShellRequest& request) {
    QStringList parts{QString::fromStdString(request.target)};
    if (request.arguments) {
        for (const auto& arg : *request.arguments) {
            parts << QString::fromStdString(arg);
        }
    } else {
        parts << QStringLiteral("<no arguments>");
    }
    parts << (request.directory ? QStringLiteral("in ") + QString::fromStdString(*request.directory)
                                : QStringLiteral("<no folder>"));
    return parts;
}

inline QList<QStringList> Launches(const std::vector<ShellRequest>& requests) {
    QList<QStringList> all;
    for (const auto& request : requests) {
        all << Launch(request);
    }
    return all;
}
