#pragma once

#include "GLTestWindow.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

// An effect test's open, current window. The working directory is data/'s
// parent while the test runs, since the effects read data/ from there as the
// game does; the pictures kept go beside the test's log.
template <class Window>
class EffectScreen : public ::testing::Test
{
protected:
    template <class... Arguments>
    explicit EffectScreen(Arguments... arguments) : window(arguments...)
    {
    }

    // A subclass's SetUp returns at once when this one failed (HasFatalFailure).
    void SetUp() override
    {
        m_logDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(FUSELING_DATA_DIR "/.."));
        addShaderSearchPath();
        ASSERT_TRUE(window.open());
        window.makeCurrent();
    }

    void TearDown() override
    {
        window.doneCurrent();
        QDir::setCurrent(m_logDir);
    }

    void keep(const QImage &picture, const QString &suffix)
    {
        const QString root = QDir::currentPath();
        QDir::setCurrent(m_logDir);
        savePicture(picture, suffix);
        QDir::setCurrent(root);
    }

    Window window;

private:
    QString m_logDir;
};
