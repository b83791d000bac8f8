/*
 * Declares helpers that write or read a whole file at once.
 */
#pragma once

#include <QByteArray>
#include <QString>

bool writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);
