/*
 * Switches the process to a fresh temporary working directory and back, leaving it before the
 * QTemporaryDir member removes it.
 */
#include "tests/common/TemporaryWorkingDirectory.h"

#include <QDir>

#include <gtest/gtest.h>

TemporaryWorkingDirectory::TemporaryWorkingDirectory()
    : previous(QDir::currentPath())
{
    EXPECT_TRUE(directory.isValid());
    EXPECT_TRUE(QDir::setCurrent(directory.path()));
}

TemporaryWorkingDirectory::~TemporaryWorkingDirectory()
{
    QDir::setCurrent(previous);
}

QString TemporaryWorkingDirectory::path() const
{
    return directory.path();
}
